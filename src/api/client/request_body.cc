/*
 * Collects members in a sorted map and writes them as one JSON object. json() first has size()
 * compute the exact length, reserves that, and then lets write() fill the buffer, so the two must
 * agree byte for byte.
 */
#include "api/client/request_body.h"

#include <new>
#include <stdexcept>

#include "platform/quote.h"

namespace api {
namespace {

CliError out_of_memory() {
  return CliError::Http("builder error: out of memory for the request body");
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out;
  out.reserve(quote::literal_size(text));
  quote::append_literal(out, text);
  return out;
}

RequestBody& RequestBody::text(std::string_view key, std::string_view value) {
  // Adding a key again replaces its earlier value, whichever kind that was.
  members_[std::string(key)] = Value{value, {}, true};
  return *this;
}

RequestBody& RequestBody::number(std::string_view key, std::uint64_t value) {
  members_[std::string(key)] = Value{{}, std::to_string(value), false};
  return *this;
}

RequestBody& RequestBody::optional_text(std::string_view key,
                                        const std::optional<std::string>& value) {
  if (value) text(key, *value);
  return *this;
}

RequestBody& RequestBody::optional_number(std::string_view key,
                                          const std::optional<std::uint32_t>& value) {
  if (value) number(key, *value);
  return *this;
}

std::size_t RequestBody::size() const {
  // The empty check matters because the size is unsigned and 0 - 1 would wrap. For {"id":7} the
  // sum is 2 + 0, then 4 + 1 for the key and colon, then 1, so 8.
  std::size_t size = 2 + (members_.empty() ? 0 : members_.size() - 1);  // braces and commas
  for (const auto& [key, value] : members_) {
    size += quote::literal_size(key) + 1;
    size += value.is_text ? quote::literal_size(value.text) : value.number.size();
  }
  return size;
}

void RequestBody::write(std::string& out) const {
  out += '{';
  for (const auto& [key, value] : members_) {
    // Takes anything beyond the opening brace as an earlier member, so out must be empty when
    // write() is called.
    if (out.size() > 1) out += ',';
    quote::append_literal(out, key);
    out += ':';
    if (value.is_text) {
      quote::append_literal(out, value.text);
    } else {
      out += value.number;
    }
  }
  out += '}';
}

Result<std::string> RequestBody::json() const {
  try {
    std::string out;
    out.reserve(size());
    write(out);
    return out;
  } catch (const std::bad_alloc&) {
    // reserve() throws bad_alloc when memory runs out and length_error when the size exceeds what
    // a string can hold; both give the caller the same error.
    return out_of_memory();
  } catch (const std::length_error&) {
    return out_of_memory();
  }
}

}  // namespace api
