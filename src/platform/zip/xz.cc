#include <lzma.h>

#include "platform/zip/decoder.h"
#include "platform/zip/lzma_stream.h"

namespace zip::detail {

std::unique_ptr<Decoder> make_xz(std::string_view data, std::uint64_t) {
  auto decoder = std::make_unique<LzmaStream>(data, "XZ");
  // The memory limit covers the dictionary the stream's headers ask for.
  decoder->start(lzma_stream_decoder(decoder->stream(), kMaxWindow + (std::uint64_t{1} << 24), 0));
  return decoder;
}

}  // namespace zip::detail
