/*
 * Turns liblzma's stream interface into decode() calls that each return some output. The owner
 * sets a decoder up on stream() and passes the result to start(); decode() then repeats step()
 * until a byte is out or the stream ends. A setup failure is kept, and each later decode() returns
 * it.
 */
#include "platform/zip/lzma_stream.h"

#include "platform/zip/errors.h"

namespace zip::detail {

LzmaStream::LzmaStream(std::string_view data, std::string name, std::optional<std::uint64_t> limit)
    : name_(std::move(name)), left_(limit) {
  stream_.next_in = reinterpret_cast<const std::uint8_t*>(data.data());
  stream_.avail_in = data.size();
}

LzmaStream::~LzmaStream() {
  lzma_end(&stream_);
}

void LzmaStream::start(lzma_ret status) {
  if (status == LZMA_MEM_ERROR || status == LZMA_MEMLIMIT_ERROR)
    fail("Not enough memory for the " + name_ + " decoder");
  else if (status != LZMA_OK)
    fail("Invalid " + name_ + " header");
}

Expected<std::size_t, Error> LzmaStream::decode(char* out, std::size_t size) {
  if (failure_) return io(*failure_);
  // With 4 bytes left, a request for 100 becomes 4; with none left, liblzma is not called again.
  if (left_ && *left_ < size) size = static_cast<std::size_t>(*left_);
  if (size == 0) return std::size_t{0};
  auto* start = reinterpret_cast<std::uint8_t*>(out);
  stream_.next_out = start;
  stream_.avail_out = size;
  // liblzma may consume headers without giving output; returning 0 then would look like the end.
  while (stream_.next_out == start && !ended_)
    if (std::optional<Error> error = step()) return *error;
  std::size_t written = static_cast<std::size_t>(stream_.next_out - start);
  if (left_) *left_ -= written;
  return written;
}

std::optional<Error> LzmaStream::step() {
  std::size_t before = stream_.avail_in;
  std::uint8_t* written = stream_.next_out;
  // All the input is there: finishing from the start lets liblzma tell a truncated stream.
  lzma_ret status = lzma_code(&stream_, LZMA_FINISH);
  if (status == LZMA_STREAM_END) ended_ = true;
  if (status == LZMA_MEMLIMIT_ERROR || status == LZMA_MEM_ERROR)
    return io(name_ + " data needs more memory than allowed");
  if (status == LZMA_BUF_ERROR) return io(kTruncated);
  if (status != LZMA_OK && status != LZMA_STREAM_END) return io("Invalid " + name_ + " data");
  // liblzma answers a first call without progress with LZMA_OK, so the stall is caught here.
  if (!ended_ && before == stream_.avail_in && written == stream_.next_out) return io(kTruncated);
  return std::nullopt;
}

}  // namespace zip::detail
