#pragma once

#include <lzma.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/zip/decoder.h"

namespace zip::detail {

// A liblzma decoder (the XZ container or a raw LZMA stream) over the whole input. With a
// limit, the stream ends after that many bytes, as an LZMA stream without an end marker
// must.
class LzmaStream : public Decoder {
 public:
  LzmaStream(std::string_view data, std::string name, std::optional<std::uint64_t> limit = {});
  ~LzmaStream() override;
  LzmaStream(const LzmaStream&) = delete;
  LzmaStream& operator=(const LzmaStream&) = delete;

  lzma_stream* stream() { return &stream_; }
  // The outcome of the call that set the decoder up on stream().
  void start(lzma_ret status);
  // Setting up failed before liblzma was asked: every decode reports `reason`.
  void fail(std::string reason) { failure_ = std::move(reason); }

  Expected<std::size_t, Error> decode(char* out, std::size_t size) override;

 private:
  std::optional<Error> step();

  lzma_stream stream_ = LZMA_STREAM_INIT;
  std::string name_;
  std::optional<std::uint64_t> left_;
  std::optional<std::string> failure_;
  bool ended_ = false;
};

}  // namespace zip::detail
