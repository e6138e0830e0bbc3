#include "platform/utf8.h"

namespace utf8 {
namespace {

bool continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

}  // namespace

std::size_t sequence_length(std::string_view text, std::size_t* invalid) {
  if (text.empty()) return 0;
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  auto fail = [&](std::size_t bad) -> std::size_t {
    if (invalid) *invalid = bad;
    return 0;
  };
  unsigned char c = at(0);
  if (c < 0x80) return 1;
  std::size_t len;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return fail(1);
  }
  for (std::size_t i = 1; i < len; ++i) {
    bool ok = i < text.size() && (i == 1 ? at(i) >= lo && at(i) <= hi : continuation(at(i)));
    if (!ok) return fail(i);
  }
  return len;
}

bool is_valid(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Plain ASCII in bulk: most texts are nothing else.
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    if (i == text.size()) break;
    std::size_t len = sequence_length(text.substr(i));
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string_view prefix_within(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t end = max_bytes;
  while (end > 0 && continuation(static_cast<unsigned char>(text[end]))) --end;
  return text.substr(0, end);
}

}  // namespace utf8
