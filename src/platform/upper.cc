/*
 * Upper-cases UTF-8 text one sequence at a time. ASCII is handled inline, a byte that starts no
 * well-formed sequence is copied as it is, and the rest is decoded and looked up, first among code
 * points that expand to several, then in runs sharing one delta. Both lookups are binary searches,
 * so the included tables must stay sorted by code point.
 */
#include "platform/upper.h"

#include <algorithm>
#include <cstdint>

#include "platform/utf8.h"

namespace unicode {
namespace {

struct UpperRange {
  char32_t first, last;
  std::int32_t delta;
  std::uint8_t step;  // 2: only every other code point of the run moves
};
struct UpperExpansion {
  char32_t from;
  char32_t to[3];  // zero-padded
};

#include "platform/upper_table.inc"

char32_t decode(std::string_view sequence) {
  static constexpr unsigned char kLeadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t code = static_cast<unsigned char>(sequence[0]) & kLeadMask[sequence.size()];
  for (std::size_t i = 1; i < sequence.size(); ++i)
    code = code << 6 | (static_cast<unsigned char>(sequence[i]) & 0x3F);
  return code;
}

void append_upper(std::string& out, char32_t code) {
  const auto* expansion =
      std::lower_bound(std::begin(kUpperExpansions), std::end(kUpperExpansions), code,
                       [](const UpperExpansion& e, char32_t c) { return e.from < c; });
  if (expansion != std::end(kUpperExpansions) && expansion->from == code) {
    for (char32_t target : expansion->to)
      if (target != 0) utf8::append(out, target);
    return;
  }
  // The candidate is the last run starting at or before the code, one step back from the upper
  // bound.
  const auto* range = std::upper_bound(std::begin(kUpperRanges), std::end(kUpperRanges), code,
                                       [](char32_t c, const UpperRange& r) { return c < r.first; });
  if (range != std::begin(kUpperRanges)) {
    --range;
    // With step 2 and a first of U+0101, U+0103 is at offset 2 and moves, while U+0102 at offset 1
    // stays.
    if (code <= range->last && (code - range->first) % range->step == 0)
      code = static_cast<char32_t>(static_cast<std::int32_t>(code) + range->delta);
  }
  utf8::append(out, code);
}

}  // namespace

std::string to_upper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    auto byte = static_cast<unsigned char>(text[0]);
    std::size_t length = byte < 0x80 ? 1 : utf8::sequence_length(text);
    if (byte < 0x80)
      out.push_back(byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : text[0]);
    else if (length == 0)
      out.push_back(text[0]);
    else
      append_upper(out, decode(text.substr(0, length)));
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return out;
}

}  // namespace unicode
