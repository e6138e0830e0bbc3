#include <zlib.h>

#include <optional>

#include "platform/zip/decoder.h"
#include "platform/zip/errors.h"

namespace zip::detail {
namespace {

// zlib's raw inflate (no zlib or gzip wrapper), as ZIP stores deflate.
class Deflate : public Decoder {
 public:
  explicit Deflate(std::string_view data) : rest_(data) {
    ready_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK;
  }
  ~Deflate() override {
    if (ready_) inflateEnd(&stream_);
  }

  Expected<std::size_t, Error> decode(char* out, std::size_t size) override {
    if (!ready_) return io("Cannot start the deflate decoder");
    auto* start = reinterpret_cast<Bytef*>(out);
    stream_.next_out = start;
    stream_.avail_out = chunk_of(size);
    while (stream_.next_out == start && !ended_)
      if (std::optional<Error> error = step()) return *error;
    return static_cast<std::size_t>(stream_.next_out - start);
  }

 private:
  // One call of inflate over the next piece of input.
  std::optional<Error> step() {
    if (stream_.avail_in == 0) {
      stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(rest_.data()));
      stream_.avail_in = chunk_of(rest_.size());
      rest_.remove_prefix(stream_.avail_in);
    }
    int status = inflate(&stream_, Z_NO_FLUSH);
    if (status == Z_STREAM_END) ended_ = true;
    if (status == Z_OK || status == Z_STREAM_END) return std::nullopt;
    // With room for output, only input that has run out stops inflate without an error.
    if (status == Z_BUF_ERROR) return io(kTruncated);
    return io(std::string("Invalid deflate data: ") +
              (stream_.msg != nullptr ? stream_.msg : "corrupt stream"));
  }

  std::string_view rest_;
  z_stream stream_{};
  bool ready_ = false;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<Decoder> make_deflate(std::string_view data, std::uint64_t) {
  return std::make_unique<Deflate>(data);
}

}  // namespace zip::detail
