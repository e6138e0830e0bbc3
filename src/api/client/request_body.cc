/*
 * Builds a JSON object by storing each value already serialized under its key, then joining the
 * pairs when json() is called. The adding methods return the builder itself so that calls chain.
 */
#include "api/client/request_body.h"

#include "platform/quote.h"

namespace api {

std::string json_string(std::string_view text) {
  return quote::literal(text);
}

RequestBody& RequestBody::text(std::string_view key, std::string_view value) {
  // Assignment, not insertion: adding a key again replaces its earlier value, so no key is written
  // twice.
  members_[std::string(key)] = json_string(value);
  return *this;
}

RequestBody& RequestBody::number(std::string_view key, std::uint64_t value) {
  members_[std::string(key)] = std::to_string(value);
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

std::string RequestBody::json() const {
  std::string out = "{";
  for (const auto& [key, value] : members_) {
    // A size of 1 means only the opening brace is there, so the first pair gets no comma.
    if (out.size() > 1) out += ',';
    out += json_string(key);
    out += ':';
    out += value;
  }
  out += '}';
  return out;
}

}  // namespace api
