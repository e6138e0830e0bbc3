/*
 * Opens a ZIP archive over a caller's buffer and streams its entries through decoders, checking
 * size and CRC-32. Opening parses the central directory once and keeps it beside the view of the
 * bytes; later calls look entries up there by index. Opening an entry rejects encryption and
 * unknown methods first, then locates the data, then wraps a decoder in the checking reader. For a
 * non-empty request that reader returns 0 only once both size and checksum have matched.
 */
#include "platform/zip/archive.h"

#include <zlib.h>

#include <algorithm>

#include "platform/zip/decoder.h"
#include "platform/zip/directory.h"
#include "platform/zip/errors.h"

namespace zip {
namespace {

constexpr std::uint16_t kEncryptedFlag = 1u << 0;
constexpr std::uint16_t kStrongEncryptionFlag = 1u << 6;
constexpr std::uint16_t kAesMethod = 99;

// The decompressed data checked against what the central directory declares: no more and
// no fewer bytes than its size, and its CRC-32 once the stream has ended.
class CheckedReader : public EntryReader {
 public:
  CheckedReader(std::unique_ptr<detail::Decoder> decoder, std::uint64_t size, std::uint32_t crc)
      : decoder_(std::move(decoder)), left_(size), expected_crc_(crc) {}

  Expected<std::size_t, Error> read(char* out, std::size_t size) override {
    if (done_ || size == 0) return std::size_t{0};
    // An entry declared empty comes here on its first read, so its stream end and checksum are
    // checked as well.
    if (left_ == 0) return finish();
    // With 10 bytes left and room for 8192, the decoder is asked for 10, so surplus data can only
    // show up in finish(). The cap of 1 GiB keeps the count within zlib's uInt.
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>({size, left_, kPiece}));
    Expected<std::size_t, Error> got = decoder_->decode(out, want);
    if (!got.ok()) return got;
    std::size_t n = got.value();
    if (n == 0) return detail::io("Entry data is shorter than its declared size");
    left_ -= n;
    crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(out), static_cast<uInt>(n));
    return n;
  }

 private:
  static constexpr std::uint64_t kPiece = std::uint64_t{1} << 30;

  // The declared size is reached: the stream must end here, with the declared CRC-32.
  Expected<std::size_t, Error> finish() {
    // Asking for one byte more tells a stream that ends here from one that goes on, and lets the
    // decoder report an error that follows the last data byte.
    char extra = 0;
    Expected<std::size_t, Error> more = decoder_->decode(&extra, 1);
    if (!more.ok()) return more;
    if (more.value() != 0) return detail::io("Entry data is longer than its declared size");
    if (crc_ != expected_crc_) return detail::io("Invalid checksum");
    done_ = true;
    return std::size_t{0};
  }

  std::unique_ptr<detail::Decoder> decoder_;
  std::uint64_t left_;
  std::uint32_t expected_crc_;
  std::uint32_t crc_ = 0;
  bool done_ = false;
};

}  // namespace

std::string Error::text() const {
  switch (kind) {
    case Kind::Invalid:
      return "invalid Zip archive: " + reason;
    case Kind::Unsupported:
      return "unsupported Zip archive: " + reason;
    case Kind::Io:
      break;
  }
  return "i/o error: " + reason;
}

// Moving an Archive moves only the pointer to this state, so references from info() stay valid in
// the new owner.
struct Archive::State {
  std::string_view bytes;
  detail::Directory directory;
};

Archive::Archive(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defaulted here, where State is complete, because unique_ptr needs that to destroy it.
Archive::Archive(Archive&&) noexcept = default;
Archive& Archive::operator=(Archive&&) noexcept = default;
Archive::~Archive() = default;

Expected<Archive, Error> Archive::open(std::string_view bytes) {
  Expected<detail::Directory, Error> directory = detail::read_directory(bytes);
  if (!directory.ok()) return directory.error();
  return Archive(std::make_unique<State>(State{bytes, std::move(directory.value())}));
}

std::size_t Archive::size() const {
  return state_->directory.entries.size();
}

const EntryInfo& Archive::info(std::size_t index) const {
  return state_->directory.entries[index].info;
}

Expected<std::unique_ptr<EntryReader>, Error> Archive::open_entry(std::size_t index) const {
  const detail::Entry& entry = state_->directory.entries[index];
  // Tested before the decoder lookup, so that method 99 is reported as encryption and not as an
  // unknown method.
  if ((entry.flags & (kEncryptedFlag | kStrongEncryptionFlag)) || entry.info.method == kAesMethod)
    return detail::unsupported("Password required to decrypt file");
  detail::DecoderFactory make = detail::decoder_for(entry.info.method, entry.flags);
  if (make == nullptr) return detail::unsupported("Compression method not supported");
  Expected<std::string_view, Error> data =
      detail::entry_data(state_->bytes, state_->directory, entry);
  if (!data.ok()) return data.error();
  std::unique_ptr<EntryReader> reader = std::make_unique<CheckedReader>(
      make(data.value(), entry.info.uncompressed_size), entry.info.uncompressed_size, entry.crc);
  return reader;
}

}  // namespace zip
