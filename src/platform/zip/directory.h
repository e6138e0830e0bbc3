#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/zip/archive.h"

// The archive's records: the end record (Zip64 too), the central directory, local headers.
namespace zip::detail {

struct Entry {
  EntryInfo info;
  std::uint16_t flags = 0;
  std::uint32_t crc = 0;
  std::uint64_t local_offset = 0;
  std::string_view raw_name;  // into the archive's bytes
};

struct Directory {
  std::vector<Entry> entries;
  // Where the entries' headers and data must end: the start of the central directory.
  std::uint64_t data_end = 0;
};

// Invalid when two entries share bytes, from one's local header through its data.
Expected<Directory, Error> read_directory(std::string_view bytes);

// The compressed data of an entry, after a local header that agrees with the central one.
Expected<std::string_view, Error> entry_data(std::string_view bytes, const Directory& directory,
                                             const Entry& entry);

}  // namespace zip::detail
