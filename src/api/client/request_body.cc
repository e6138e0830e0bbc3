#include "api/client/request_body.h"

#include <new>
#include <stdexcept>

namespace api {
namespace {

const char* short_escape(unsigned char c) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\b':
      return "\\b";
    case '\f':
      return "\\f";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      return nullptr;
  }
}

bool needs_escape(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\';
}

// A short escape, or \u00XX for the other control characters.
void append_escape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  if (const char* escape = short_escape(c)) {
    out += escape;
    return;
  }
  out += "\\u00";
  out += kHex[c >> 4];
  out += kHex[c & 0xf];
}

std::size_t json_string_size(std::string_view text) {
  std::size_t size = text.size() + 2;
  for (unsigned char c : text) {
    if (needs_escape(c)) size += short_escape(c) != nullptr ? 1 : 5;
  }
  return size;
}

// Runs without escapes, the bulk of any text, are copied whole.
void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t plain = 0;  // start of the run not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (!needs_escape(c)) continue;
    out.append(text, plain, i - plain);
    append_escape(out, c);
    plain = i + 1;
  }
  out.append(text, plain, std::string_view::npos);
  out += '"';
}

CliError out_of_memory() {
  return CliError::Http("builder error: out of memory for the request body");
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out;
  out.reserve(json_string_size(text));
  append_json_string(out, text);
  return out;
}

RequestBody& RequestBody::text(std::string_view key, std::string_view value) {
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
  std::size_t size = 2 + (members_.empty() ? 0 : members_.size() - 1);  // braces and commas
  for (const auto& [key, value] : members_) {
    size += json_string_size(key) + 1;
    size += value.is_text ? json_string_size(value.text) : value.number.size();
  }
  return size;
}

void RequestBody::write(std::string& out) const {
  out += '{';
  for (const auto& [key, value] : members_) {
    if (out.size() > 1) out += ',';
    append_json_string(out, key);
    out += ':';
    if (value.is_text) {
      append_json_string(out, value.text);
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
    return out_of_memory();
  } catch (const std::length_error&) {
    return out_of_memory();
  }
}

}  // namespace api
