#include <lzma.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/zip/bytes.h"
#include "platform/zip/decoder.h"
#include "platform/zip/lzma_stream.h"

namespace zip::detail {
namespace {

// ZIP's LZMA data: the SDK version (2 bytes), the properties' size (2 bytes, 5), the
// properties (lc/lp/pb in one byte, the dictionary size in four), then a raw LZMA1 stream.
constexpr std::size_t kHeader = 4;
constexpr std::size_t kProperties = 5;

// The decoder with the stream's properties; the dictionary never larger than the output
// can reach, nor than the common bound.
lzma_ret start_raw(lzma_stream* stream, std::string_view properties, std::uint64_t size) {
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
  lzma_ret status = lzma_properties_decode(&filters[0], nullptr,
                                           reinterpret_cast<const std::uint8_t*>(properties.data()),
                                           properties.size());
  if (status != LZMA_OK) return status;
  auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
  std::uint64_t needed = std::clamp<std::uint64_t>(size, LZMA_DICT_SIZE_MIN, kMaxWindow);
  options->dict_size =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(options->dict_size, needed));
  status = lzma_raw_decoder(stream, filters);
  std::free(options);
  return status;
}

// `end`: the output size where the stream stops, none when it stops at its end marker.
std::unique_ptr<Decoder> make(std::string_view data, std::uint64_t size,
                              std::optional<std::uint64_t> end) {
  std::string_view stream =
      data.size() >= kHeader + kProperties ? data.substr(kHeader + kProperties) : "";
  auto decoder = std::make_unique<LzmaStream>(stream, "LZMA", end);
  if (data.size() < kHeader + kProperties || le16(data, 2) != kProperties)
    decoder->fail("Invalid LZMA header");
  else
    decoder->start(start_raw(decoder->stream(), data.substr(kHeader, kProperties), size));
  return decoder;
}

}  // namespace

std::unique_ptr<Decoder> make_lzma(std::string_view data, std::uint64_t size) {
  return make(data, size, size);
}

// Without a limit the stream runs to its marker: past the declared size, the checked
// reader sees the bytes after it and reports them.
std::unique_ptr<Decoder> make_lzma_with_marker(std::string_view data, std::uint64_t size) {
  return make(data, size, std::nullopt);
}

}  // namespace zip::detail
