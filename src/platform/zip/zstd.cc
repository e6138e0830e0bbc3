#include <zstd.h>

#include <optional>

#include "platform/zip/decoder.h"
#include "platform/zip/errors.h"

namespace zip::detail {
namespace {

// Frames one after another, as the zstd tool writes them, until the input ends.
class Zstd : public Decoder {
 public:
  explicit Zstd(std::string_view data) : input_{data.data(), data.size(), 0} {
    stream_ = ZSTD_createDStream();
    // The window the frame asks for is allocated up front: keep it within bounds.
    if (stream_ != nullptr) ZSTD_DCtx_setParameter(stream_, ZSTD_d_windowLogMax, kWindowLogMax);
  }
  ~Zstd() override { ZSTD_freeDStream(stream_); }

  Expected<std::size_t, Error> decode(char* out, std::size_t size) override {
    if (stream_ == nullptr) return io("Cannot start the Zstandard decoder");
    ZSTD_outBuffer output{out, size, 0};
    while (output.pos == 0 && (frame_open_ || input_.pos < input_.size))
      if (std::optional<Error> error = step(output)) return *error;
    return output.pos;
  }

 private:
  static constexpr int kWindowLogMax = 27;  // kMaxWindow

  std::optional<Error> step(ZSTD_outBuffer& output) {
    std::size_t before = input_.pos;
    std::size_t hint = ZSTD_decompressStream(stream_, &output, &input_);
    if (ZSTD_isError(hint))
      return io(std::string("Invalid Zstandard data: ") + ZSTD_getErrorName(hint));
    frame_open_ = hint != 0;
    if (output.pos == 0 && input_.pos == before) return io(kTruncated);
    return std::nullopt;
  }

  ZSTD_DStream* stream_ = nullptr;
  ZSTD_inBuffer input_;
  // Until a frame has ended: an empty input is a truncated frame, not an empty stream.
  bool frame_open_ = true;
};

}  // namespace

std::unique_ptr<Decoder> make_zstd(std::string_view data, std::uint64_t) {
  return std::make_unique<Zstd>(data);
}

}  // namespace zip::detail
