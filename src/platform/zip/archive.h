#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/expected.h"

// A ZIP archive read from a buffer in memory: the end record (Zip64 too), the central
// directory, and each entry's data streamed through its decompressor with its CRC-32 checked
// at the end. The buffer is not copied; it must outlive the Archive and every EntryReader.
// No size or count in the archive is trusted for an allocation or a read past the buffer.
namespace zip {

// The reader's error. Its text is one of "invalid Zip archive: {reason}",
// "unsupported Zip archive: {reason}" or "i/o error: {reason}".
struct Error {
  enum class Kind { Invalid, Unsupported, Io };
  Kind kind;
  std::string reason;  // e.g. "Could not find EOCD", "Password required to decrypt file"
  std::string text() const;
};

class EntryReader;

struct EntryInfo {
  std::string name;  // UTF-8: flagged, from an Info-ZIP Unicode path field, else from CP437
  std::uint16_t method = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  bool is_directory() const { return !name.empty() && name.back() == '/'; }
};

class Archive {
 public:
  // Reads the central directory. Bytes without an end record: Invalid "Could not find EOCD";
  // entries that share bytes (local header through data): Invalid "Entry data overlaps
  // another entry", so that nothing of such an archive is read.
  static Expected<Archive, Error> open(std::string_view bytes);

  std::size_t size() const;
  // The entry's header fields, for any index below size().
  const EntryInfo& info(std::size_t index) const;
  // Opens the entry's data. An encrypted entry: Unsupported "Password required to decrypt
  // file"; a method the reader lacks: Unsupported "Compression method not supported".
  Expected<std::unique_ptr<EntryReader>, Error> open_entry(std::size_t index) const;

  Archive(Archive&&) noexcept;
  Archive& operator=(Archive&&) noexcept;
  ~Archive();

 private:
  struct State;
  explicit Archive(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The decompressed data of one entry, read in pieces.
class EntryReader {
 public:
  virtual ~EntryReader() = default;
  // Up to `size` bytes into `out`; 0 at the end of the data. A decompression error or data
  // beyond the declared size: Io with its reason; a CRC-32 mismatch at the end: Io
  // "Invalid checksum".
  virtual Expected<std::size_t, Error> read(char* out, std::size_t size) = 0;
};

// Whether an entry name may be written or sent: read as a relative path with "/" or "\"
// between components, it holds no NUL, starts with no separator, drive letter ("C:") or
// other root, and walking it ("." and empty components ignored, ".." one level up) never
// rises above where it started.
bool is_enclosed(std::string_view name);

}  // namespace zip
