#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace json {

// Whether the N bytes at a and b are equal, in at most two loads each for short N.
template <std::size_t N>
inline bool same_bytes(const char* a, const char* b) {
  if constexpr (N >= 4 && N <= 16) {
    using Word = std::conditional_t<(N >= 8), std::uint64_t, std::uint32_t>;
    constexpr std::size_t tail = N - sizeof(Word);
    Word x0, y0, x1, y1;
    std::memcpy(&x0, a, sizeof x0);
    std::memcpy(&y0, b, sizeof y0);
    std::memcpy(&x1, a + tail, sizeof x1);
    std::memcpy(&y1, b + tail, sizeof y1);
    return ((x0 ^ y0) | (x1 ^ y1)) == 0;
  } else if constexpr (N < 4) {
    bool same = true;
    for (std::size_t i = 0; i < N; ++i) same &= a[i] == b[i];
    return same;
  } else {
    return std::memcmp(a, b, N) == 0;
  }
}

// The first quote, backslash or control character at or after p: the only bytes that end a
// plain run inside a string. Sixteen bytes per step where the machine allows.
inline const char* find_special(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i control_max = _mm_set1_epi8(0x1f);
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash));
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(_mm_min_epu8(v, control_max), v));
    int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  for (; p != end; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\' || c < 0x20) return p;
  }
  return end;
}

}  // namespace json
