/*
 * Serves uncompressed entry data by copying from a view that shrinks at the front; the viewed
 * bytes must outlive the decoder.
 */
#include <cstring>

#include "platform/zip/decoder.h"

namespace zip::detail {
namespace {

class Stored : public Decoder {
 public:
  explicit Stored(std::string_view data) : rest_(data) {}
  Expected<std::size_t, Error> decode(char* out, std::size_t size) override {
    // With 3 bytes left and room for 8, n is 3; the next call gives 0.
    std::size_t n = rest_.size() < size ? rest_.size() : size;
    std::memcpy(out, rest_.data(), n);
    rest_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view rest_;
};

}  // namespace

std::unique_ptr<Decoder> make_stored(std::string_view data, std::uint64_t) {
  return std::make_unique<Stored>(data);
}

}  // namespace zip::detail
