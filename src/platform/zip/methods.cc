/*
 * Maps a ZIP method number to the factory of its decoder, or to nullptr when the table has no row
 * for it.
 */
#include "platform/zip/decoder.h"

namespace zip::detail {

DecoderFactory decoder_for(std::uint16_t method, std::uint16_t flags) {
  constexpr std::uint16_t kEndMarkerFlag = 1u << 1;
  // Tested before the table, whose row for 14 stops at the declared size instead.
  if (method == 14 && (flags & kEndMarkerFlag)) return make_lzma_with_marker;
  static constexpr struct {
    std::uint16_t method;
    DecoderFactory make;
  } kMethods[] = {
      {0, make_stored}, {8, make_deflate}, {9, make_deflate64}, {12, make_bzip2},
      {14, make_lzma},  {93, make_zstd},   {95, make_xz},
  };
  for (const auto& row : kMethods)
    if (row.method == method) return row.make;
  return nullptr;
}

}  // namespace zip::detail
