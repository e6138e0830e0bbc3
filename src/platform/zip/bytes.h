#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Little-endian fields of the archive's records. Callers check that the record fits first.
namespace zip::detail {

inline std::uint16_t le16(std::string_view bytes, std::size_t at) {
  auto b = [&](std::size_t i) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return static_cast<std::uint16_t>(b(0) | b(1) << 8);
}

inline std::uint32_t le32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(le16(bytes, at)) |
         static_cast<std::uint32_t>(le16(bytes, at + 2)) << 16;
}

inline std::uint64_t le64(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint64_t>(le32(bytes, at)) |
         static_cast<std::uint64_t>(le32(bytes, at + 4)) << 32;
}

// Whether `length` bytes from `offset` lie inside a region of `size` bytes, without overflow.
inline bool fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

// Finds the data of the extra field `id` in a header's extra area; false when absent. A field
// whose length runs past the area ends the search.
inline bool find_extra(std::string_view extra, std::uint16_t id, std::string_view& data) {
  std::size_t at = 0;
  while (extra.size() - at >= 4) {
    std::uint16_t field = le16(extra, at);
    std::size_t length = le16(extra, at + 2);
    if (extra.size() - at - 4 < length) return false;
    if (field == id) {
      data = extra.substr(at + 4, length);
      return true;
    }
    at += 4 + length;
  }
  return false;
}

}  // namespace zip::detail
