#include "platform/utf8.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace utf8 {
namespace {

bool continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// memcpy lets p have any alignment. Byte order does not matter, as the word is only tested for set
// high bits.
std::uint64_t load(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The first byte at or after p that is not ASCII, or end: 32 bytes per step while none is
// found, then 8, then one.
const char* skip_ascii(const char* p, const char* end) {
  while (end - p >= 32) {
    if (((load(p) | load(p + 8) | load(p + 16) | load(p + 24)) & kHighBits) != 0) break;
    p += 32;
  }
  while (end - p >= 8 && (load(p) & kHighBits) == 0) p += 8;
  while (p != end && static_cast<unsigned char>(*p) < 0x80) ++p;
  return p;
}

}  // namespace

std::size_t sequence_length(std::string_view text, std::size_t* invalid) {
  // Empty text leaves `invalid` unwritten.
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
    // E0 followed by less than A0 would be overlong, and ED followed by more than 9F a surrogate.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    // F0 followed by less than 90 would be overlong, and F4 followed by more than 8F would pass
    // U+10FFFF.
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return fail(1);
  }
  for (std::size_t i = 1; i < len; ++i) {
    // The size test comes first, so a cut sequence fails without a read past the end: E2 9C alone
    // fails at 2, the count of bytes that were still good.
    bool ok = i < text.size() && (i == 1 ? at(i) >= lo && at(i) <= hi : continuation(at(i)));
    if (!ok) return fail(i);
  }
  return len;
}

std::size_t valid_prefix(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = skip_ascii(begin, end);
  while (p != end) {
    std::size_t len = sequence_length(std::string_view(p, static_cast<std::size_t>(end - p)));
    if (len == 0) break;
    p = skip_ascii(p + len, end);
  }
  return static_cast<std::size_t>(p - begin);
}

bool is_valid(std::string_view text) {
  return valid_prefix(text) == text.size();
}

std::string_view prefix_within(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  // text[end] exists because the text is longer than max_bytes. For 61 62 C3 A9 cut at 3, A9 moves
  // the end back to 2, before C3.
  std::size_t end = max_bytes;
  while (end > 0 && continuation(static_cast<unsigned char>(text[end]))) --end;
  return text.substr(0, end);
}

void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t char_count(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += continuation(static_cast<unsigned char>(c)) ? 0 : 1;
  return n;
}

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Valid runs are found in large steps and copied whole.
void append_lossy(std::string& out, std::string_view bytes) {
  for (;;) {
    std::size_t valid = valid_prefix(bytes);
    out.append(bytes.data(), valid);
    bytes.remove_prefix(valid);
    if (bytes.empty()) return;
    std::size_t bad = 1;
    sequence_length(bytes, &bad);
    out += kReplacement;
    bytes.remove_prefix(bad);
  }
}

}  // namespace

std::string lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  append_lossy(out, bytes);
  return out;
}

std::string lossy(std::string&& bytes) {
  std::size_t valid = valid_prefix(bytes);
  if (valid == bytes.size()) return std::move(bytes);
  std::string out;
  out.reserve(bytes.size() + 16);
  out.append(bytes, 0, valid);
  append_lossy(out, std::string_view(bytes).substr(valid));
  return out;
}

}  // namespace utf8
