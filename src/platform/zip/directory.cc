#include "platform/zip/directory.h"

#include <algorithm>
#include <optional>

#include "platform/zip/bytes.h"
#include "platform/zip/errors.h"
#include "platform/zip/names.h"

namespace zip::detail {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kLocatorSignature = 0x07064b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kMaxComment = 65535;
constexpr std::uint32_t kZip64Marker = 0xFFFFFFFF;
constexpr std::uint16_t kZip64Field = 0x0001;
constexpr std::uint16_t kDescriptorFlag = 1u << 3;
constexpr const char* kMultiDisk = "Archives spanning several disks are not supported";
constexpr const char* kOverlap = "Entry data overlaps another entry";

struct End {
  std::uint64_t entries;
  std::uint64_t directory_size;
  std::uint64_t directory_offset;
  std::uint64_t records_start;  // the first end record: the central directory ends before it
};

// The last end record whose comment fits in what follows it, searched backwards over the
// longest comment there can be.
std::optional<std::size_t> find_end(std::string_view bytes) {
  if (bytes.size() < kEndSize) return std::nullopt;
  std::size_t last = bytes.size() - kEndSize;
  std::size_t first = last > kMaxComment ? last - kMaxComment : 0;
  // Starting one past `last` and decrementing in the condition tests `last` down to `first`
  // inclusive without going below 0. In a 122-byte archive `last` is 100, and a record at 90 may
  // declare a comment of at most 10 bytes.
  for (std::size_t at = last + 1; at-- > first;)
    if (le32(bytes, at) == kEndSignature && le16(bytes, at + 20) <= last - at) return at;
  return std::nullopt;
}

Expected<End, Error> read_zip64_end(std::string_view bytes, std::size_t locator) {
  std::uint64_t at = le64(bytes, locator + 8);
  if (!fits(at, kZip64EndSize, locator) || le32(bytes, at) != kZip64EndSignature)
    return invalid("Invalid Zip64 end of central directory record");
  if (le32(bytes, at + 16) != le32(bytes, at + 20)) return unsupported(kMultiDisk);
  return End{le64(bytes, at + 32), le64(bytes, at + 40), le64(bytes, at + 48), at};
}

Expected<End, Error> read_end(std::string_view bytes) {
  std::optional<std::size_t> at = find_end(bytes);
  if (!at) return invalid("Could not find EOCD");
  if (*at >= kLocatorSize && le32(bytes, *at - kLocatorSize) == kLocatorSignature)
    return read_zip64_end(bytes, *at - kLocatorSize);
  if (le16(bytes, *at + 4) != le16(bytes, *at + 6)) return unsupported(kMultiDisk);
  return End{le16(bytes, *at + 10), le32(bytes, *at + 12), le32(bytes, *at + 16), *at};
}

// The 64-bit values of the Zip64 extra field, for the header fields that hold the marker,
// in the field's order.
bool apply_zip64(std::string_view extra, Entry& entry) {
  std::string_view field;
  bool present = find_extra(extra, kZip64Field, field);
  std::size_t at = 0;
  // Only marked values take up room in the field, so `at` moves just for those: if the offset
  // alone is marked, it is read from byte 0. The order of the calls below is therefore part of the
  // format. A marked value with no 8 bytes left for it fails.
  auto take = [&](std::uint64_t& value) {
    if (value != kZip64Marker) return true;
    if (!present || field.size() - at < 8) return false;
    value = le64(field, at);
    at += 8;
    return true;
  };
  return take(entry.info.uncompressed_size) && take(entry.info.compressed_size) &&
         take(entry.local_offset);
}

Expected<Entry, Error> read_central(std::string_view directory, std::size_t& at) {
  if (!fits(at, kCentralSize, directory.size()) || le32(directory, at) != kCentralSignature)
    return invalid("Invalid central directory header");
  std::size_t name_size = le16(directory, at + 28);
  std::size_t extra_size = le16(directory, at + 30);
  std::size_t variable = name_size + extra_size + le16(directory, at + 32);
  if (!fits(at + kCentralSize, variable, directory.size()))
    return invalid("Invalid central directory header");
  Entry entry;
  entry.flags = le16(directory, at + 8);
  entry.info.method = le16(directory, at + 10);
  entry.crc = le32(directory, at + 16);
  entry.info.compressed_size = le32(directory, at + 20);
  entry.info.uncompressed_size = le32(directory, at + 24);
  entry.local_offset = le32(directory, at + 42);
  entry.raw_name = directory.substr(at + kCentralSize, name_size);
  std::string_view extra = directory.substr(at + kCentralSize + name_size, extra_size);
  if (!apply_zip64(extra, entry)) return invalid("Invalid Zip64 extra field");
  entry.info.name = entry_name(entry.raw_name, entry.flags, extra);
  at += kCentralSize + variable;
  return entry;
}

// Method and name always; CRC and sizes unless they follow the data or live in Zip64 fields.
bool agrees(std::string_view local, const Entry& entry) {
  // `local` must span the whole header including the name. Comparing the name sizes first makes
  // the substring below cover exactly the local name.
  if (le16(local, 8) != entry.info.method || le16(local, 26) != entry.raw_name.size() ||
      local.substr(kLocalSize, entry.raw_name.size()) != entry.raw_name)
    return false;
  if ((le16(local, 6) | entry.flags) & kDescriptorFlag) return true;
  // A marker in the local header is accepted without looking up the value in its Zip64 field.
  auto same = [](std::uint32_t local_value, std::uint64_t central) {
    return local_value == kZip64Marker || local_value == central;
  };
  return le32(local, 14) == entry.crc && same(le32(local, 18), entry.info.compressed_size) &&
         same(le32(local, 22), entry.info.uncompressed_size);
}

// The central headers that the end record announces, in their order.
Expected<Directory, Error> read_entries(std::string_view bytes, const End& end) {
  if (!fits(end.directory_offset, end.directory_size, end.records_start))
    return invalid("Central directory lies outside the archive");
  // Every header takes at least its fixed part: a count beyond that is a lie.
  if (end.entries > end.directory_size / kCentralSize)
    return invalid("Central directory holds fewer entries than declared");
  std::string_view directory = bytes.substr(end.directory_offset, end.directory_size);
  Directory out;
  out.data_end = end.directory_offset;
  out.entries.reserve(end.entries);
  for (std::size_t at = 0; out.entries.size() < end.entries;) {
    Expected<Entry, Error> entry = read_central(directory, at);
    if (!entry.ok()) return entry.error();
    out.entries.push_back(std::move(entry.value()));
  }
  return out;
}

struct Span {
  std::uint64_t start;
  std::uint64_t end;
};

// An entry's bytes from its local header through its compressed data. An entry whose local
// header cannot be read has none: it fails when opened and gives no data.
std::optional<Span> span_of(std::string_view bytes, const Directory& directory,
                            const Entry& entry) {
  Expected<std::string_view, Error> data = entry_data(bytes, directory, entry);
  if (!data.ok()) return std::nullopt;
  auto data_start = static_cast<std::uint64_t>(data->data() - bytes.data());
  return Span{entry.local_offset, data_start + data->size()};
}

// Entries that share bytes let a small archive give the same data again and again. Sorted
// by start, any two that overlap leave a pair of neighbours that do.
bool overlaps(std::string_view bytes, const Directory& directory) {
  std::vector<Span> spans;
  spans.reserve(directory.entries.size());
  for (const Entry& entry : directory.entries)
    if (std::optional<Span> span = span_of(bytes, directory, entry)) spans.push_back(*span);
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.start < b.start; });
  for (std::size_t i = 1; i < spans.size(); ++i)
    if (spans[i].start < spans[i - 1].end) return true;
  return false;
}

}  // namespace

Expected<Directory, Error> read_directory(std::string_view bytes) {
  Expected<End, Error> end = read_end(bytes);
  if (!end.ok()) return end.error();
  Expected<Directory, Error> out = read_entries(bytes, end.value());
  if (out.ok() && overlaps(bytes, out.value())) return invalid(kOverlap);
  return out;
}

Expected<std::string_view, Error> entry_data(std::string_view bytes, const Directory& directory,
                                             const Entry& entry) {
  std::uint64_t at = entry.local_offset;
  std::uint64_t limit = directory.data_end;
  if (!fits(at, kLocalSize, limit) || le32(bytes, at) != kLocalSignature)
    return invalid("Invalid local file header");
  std::size_t header = kLocalSize + le16(bytes, at + 26) + le16(bytes, at + 28);
  if (!fits(at, header, limit)) return invalid("Invalid local file header");
  if (!agrees(bytes.substr(at, header), entry))
    return invalid("Local file header does not match the central directory");
  if (!fits(at + header, entry.info.compressed_size, limit))
    return invalid("Entry data runs past the end of the archive");
  return bytes.substr(at + header, entry.info.compressed_size);
}

}  // namespace zip::detail
