#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Conversion of argument words into typed values, with the reason when one is refused.
namespace cli {

template <class T>
struct Parsed {
  std::optional<T> value;
  std::string reason;  // why the text is not a value; empty when `value` is set
};

// Decimal 0..=18446744073709551615, an optional leading "+".
Parsed<std::uint64_t> parse_u64(std::string_view text);

// A decimal integer (sign allowed) that must lie in 0..=4294967295.
Parsed<std::uint32_t> parse_u32(std::string_view text);

// The word for display in a message: invalid UTF-8 bytes become U+FFFD.
std::string display_lossy(std::string_view text);

}  // namespace cli
