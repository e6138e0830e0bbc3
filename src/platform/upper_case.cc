/*
 * Upper-cases UTF-8 text through a single table in which a row maps one code point to up to three.
 * Each well-formed sequence is decoded and searched for; a miss copies its bytes unchanged, and a
 * byte that starts no sequence is copied alone so the loop moves on.
 */
#include "platform/upper_case.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/utf8.h"

namespace text {
namespace {

struct Mapping {
  std::uint32_t from;
  std::uint32_t to[3];  // unused places are 0
};

constexpr Mapping kMappings[] = {
#include "platform/upper_case_table.inc"
};

char32_t decode(std::string_view seq) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(seq[i]); };
  switch (seq.size()) {
    case 1:
      return b(0);
    case 2:
      // C3 9F gives 3 << 6 | 0x1F, which is U+00DF.
      return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    case 3:
      return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    default:
      return ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) |
             (b(3) & 0x3Fu);
  }
}

// Null means the code point maps to itself. The binary search needs the table's rows in ascending
// order of `from`.
const Mapping* mapping_of(char32_t cp) {
  const Mapping* end = std::end(kMappings);
  const Mapping* m = std::lower_bound(std::begin(kMappings), end, cp,
                                      [](const Mapping& a, char32_t c) { return a.from < c; });
  return m != end && m->from == cp ? m : nullptr;
}

}  // namespace

std::string to_upper(std::string_view utf8_text) {
  std::string out;
  out.reserve(utf8_text.size());
  while (!utf8_text.empty()) {
    std::size_t length = utf8::sequence_length(utf8_text);
    if (length == 0) {
      out += utf8_text.front();
      utf8_text.remove_prefix(1);
      continue;
    }
    std::string_view seq = utf8_text.substr(0, length);
    utf8_text.remove_prefix(length);
    const Mapping* m = mapping_of(decode(seq));
    if (m == nullptr) {
      out.append(seq);
      continue;
    }
    for (std::uint32_t cp : m->to) {
      if (cp != 0) utf8::append(out, cp);
    }
  }
  return out;
}

}  // namespace text
