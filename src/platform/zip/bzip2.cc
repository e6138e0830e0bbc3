/*
 * Decodes a bzip2 stream held in memory through libbz2. A decode call points the library at the
 * caller's buffer and repeats step until some bytes have come out or the stream has ended. Input
 * goes over in pieces that fit libbz2's unsigned counts, and ended_ keeps the library from being
 * called again once it has reported the end.
 */
#include <bzlib.h>

#include <optional>

#include "platform/zip/decoder.h"
#include "platform/zip/errors.h"

namespace zip::detail {
namespace {

class Bzip2 : public Decoder {
 public:
  explicit Bzip2(std::string_view data) : rest_(data) {
    ready_ = BZ2_bzDecompressInit(&stream_, 0, 0) == BZ_OK;
  }
  ~Bzip2() override {
    if (ready_) BZ2_bzDecompressEnd(&stream_);
  }

  Expected<std::size_t, Error> decode(char* out, std::size_t size) override {
    if (!ready_) return io("Cannot start the bzip2 decoder");
    stream_.next_out = out;
    stream_.avail_out = chunk_of(size);
    while (stream_.next_out == out && !ended_)
      if (std::optional<Error> error = step()) return *error;
    return static_cast<std::size_t>(stream_.next_out - out);
  }

 private:
  std::optional<Error> step() {
    if (stream_.avail_in == 0) {
      // libbz2 declares its input pointer non-const but only reads through it.
      stream_.next_in = const_cast<char*>(rest_.data());
      stream_.avail_in = chunk_of(rest_.size());
      rest_.remove_prefix(stream_.avail_in);
    }
    // Taken after the refill, so that loading a new piece does not count as reading it.
    unsigned int before = stream_.avail_in;
    char* written = stream_.next_out;
    int status = BZ2_bzDecompress(&stream_);
    if (status == BZ_STREAM_END) ended_ = true;
    if (status != BZ_OK && status != BZ_STREAM_END) return io("Invalid bzip2 data");
    // Output may still follow the last input; a call that neither reads nor writes wants
    // input that is not there.
    if (!ended_ && before == stream_.avail_in && written == stream_.next_out) return io(kTruncated);
    return std::nullopt;
  }

  std::string_view rest_;
  bz_stream stream_{};
  bool ready_ = false;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<Decoder> make_bzip2(std::string_view data, std::uint64_t) {
  return std::make_unique<Bzip2>(data);
}

}  // namespace zip::detail
