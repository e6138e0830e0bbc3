#include "api/client/request_body.h"

namespace api {

std::string json_string(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xf];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

RequestBody& RequestBody::text(std::string_view key, std::string_view value) {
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
    if (out.size() > 1) out += ',';
    out += json_string(key);
    out += ':';
    out += value;
  }
  out += '}';
  return out;
}

}  // namespace api
