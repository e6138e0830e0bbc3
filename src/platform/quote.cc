#include "platform/quote.h"

#include <cstdio>

#include "platform/utf8.h"

namespace quote {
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

const char* debug_escape(unsigned char c) {
  switch (c) {
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '\0':
      return "\\0";
    default:
      return nullptr;
  }
}

}  // namespace

std::string debug(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  char buf[16];
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t len = utf8::sequence_length(text.substr(i));
    if (len == 0) {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
      len = 1;
    } else if (const char* escape = debug_escape(c)) {
      out += escape;
    } else if (c < 0x20 || c == 0x7f) {
      std::snprintf(buf, sizeof buf, "\\u{%x}", c);
      out += buf;
    } else {
      out.append(text, i, len);
    }
    i += len;
  }
  out += '"';
  return out;
}

std::string literal(std::string_view text, bool escape_del) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (unsigned char c : text) {
    if (const char* escape = short_escape(c)) {
      out += escape;
    } else if (c < 0x20 || (escape_del && c == 0x7f)) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

}  // namespace quote
