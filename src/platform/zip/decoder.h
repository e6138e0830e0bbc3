#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/zip/archive.h"

// One decompressor per method, over an entry's compressed bytes held in memory. Since the
// whole input is there from the start, running out of it means the data is truncated.
namespace zip::detail {

class Decoder {
 public:
  virtual ~Decoder() = default;
  // Writes between 1 and `size` (> 0) bytes to `out`, or 0 once the stream has ended; never
  // returns without progress. Errors are Io with the codec's reason.
  virtual Expected<std::size_t, Error> decode(char* out, std::size_t size) = 0;
};

// `data` is the entry's compressed bytes, `size` its declared uncompressed size: a limit
// for windows and dictionaries, and the end of an LZMA stream without an end marker.
using DecoderFactory = std::unique_ptr<Decoder> (*)(std::string_view data, std::uint64_t size);

// The factory of a compression method, nullptr for a method the reader lacks. `flags` are
// the entry's general-purpose flags: they tell whether an LZMA stream has an end marker.
DecoderFactory decoder_for(std::uint16_t method, std::uint16_t flags);

std::unique_ptr<Decoder> make_stored(std::string_view data, std::uint64_t size);
std::unique_ptr<Decoder> make_deflate(std::string_view data, std::uint64_t size);
std::unique_ptr<Decoder> make_deflate64(std::string_view data, std::uint64_t size);
std::unique_ptr<Decoder> make_bzip2(std::string_view data, std::uint64_t size);
std::unique_ptr<Decoder> make_lzma(std::string_view data, std::uint64_t size);
// LZMA that decodes on to its end marker whatever `size` says, so that data beyond the
// declared size is seen as such.
std::unique_ptr<Decoder> make_lzma_with_marker(std::string_view data, std::uint64_t size);
std::unique_ptr<Decoder> make_zstd(std::string_view data, std::uint64_t size);
std::unique_ptr<Decoder> make_xz(std::string_view data, std::uint64_t size);

// The most memory a decoder's window or dictionary may take, whatever the data asks for:
// what the formats' own tools decode without extra options.
inline constexpr std::uint64_t kMaxWindow = std::uint64_t{1} << 27;

// Input for libraries that take at most `unsigned int` bytes per call.
inline unsigned int chunk_of(std::size_t remaining) {
  constexpr std::size_t kMax = std::size_t{1} << 30;
  return static_cast<unsigned int>(remaining < kMax ? remaining : kMax);
}

}  // namespace zip::detail
