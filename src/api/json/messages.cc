#include "api/json/messages.h"

namespace json {

std::string found_string(std::string_view s) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "string \"";
  out.reserve(s.size() + 10);
  for (char ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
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
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\u{";
          if (c >= 0x10) out += kHex[c >> 4];
          out += kHex[c & 0xf];
          out += '}';
        } else {
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

std::string invalid_type_message(std::string_view found, std::string_view expected) {
  std::string out = "invalid type: ";
  out.append(found);
  out += ", expected ";
  out.append(expected);
  return out;
}

}  // namespace json
