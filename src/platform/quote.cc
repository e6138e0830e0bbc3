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

std::size_t control_at(std::string_view text, char32_t& code) {
  if (text.empty()) return 0;
  auto c = static_cast<unsigned char>(text[0]);
  if (c < 0x20 || c == 0x7F) {
    code = c;
    return 1;
  }
  // U+0080 to U+009F, the C1 controls: C2 80 to C2 9F in UTF-8.
  if (c == 0xC2 && text.size() > 1) {
    auto next = static_cast<unsigned char>(text[1]);
    if (next >= 0x80 && next <= 0x9F) {
      code = next;
      return 2;
    }
  }
  return 0;
}

void append_escape(std::string& out, char32_t code) {
  static constexpr char kHex[] = "0123456789abcdef";
  char digits[8];
  std::size_t n = 0;
  // Digits are stored lowest first and read back in reverse: 0x1b stores 'b' then '1' and appends
  // "1b". Testing after the first pass gives code 0 its one digit.
  do {
    digits[n++] = kHex[code & 0xF];
    code >>= 4;
  } while (code != 0);
  out += "\\u{";
  while (n > 0) out += digits[--n];
  out += '}';
}

std::string debug(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  char buf[8];
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    // A length of 0 marks a byte that starts no valid sequence. It is written as \xNN and stepped
    // over alone, so reading picks up again at the very next byte.
    std::size_t len = utf8::sequence_length(text.substr(i));
    char32_t code;
    if (len == 0) {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
      len = 1;
    } else if (const char* escape = debug_escape(c)) {
      out += escape;
    } else if (control_at(text.substr(i, len), code) != 0) {
      append_escape(out, code);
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
  // The unsigned type matters: as negative signed chars, the bytes C3 A9 of an accented letter
  // would pass for values below 0x20 and be escaped.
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
