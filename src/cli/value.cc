/*
 * Converts argument words to unsigned integers and makes words printable. Both parsers strip one
 * optional sign and share a digit loop that stops at a limit. The loop tells a bad digit from an
 * overflow, and each parser words the overflow for its own range.
 */
#include "cli/value.h"

#include <limits>

#include "platform/ascii.h"
#include "platform/utf8.h"

namespace cli {

namespace {

constexpr const char* kEmpty = "cannot parse integer from empty string";
constexpr const char* kInvalidDigit = "invalid digit found in string";
constexpr const char* kTooLarge = "number too large to fit in target type";
constexpr const char* kTooSmall = "number too small to fit in target type";

// Accumulates decimal digits into `out`; false with `reason` set on a bad digit or overflow.
bool accumulate(std::string_view digits, std::uint64_t limit, std::uint64_t& out,
                const char*& reason) {
  out = 0;
  for (char c : digits) {
    if (!ascii::is_digit(c)) return reason = kInvalidDigit, false;
    unsigned digit = static_cast<unsigned>(c - '0');
    // Tested before multiplying, so out never wraps. With the 64-bit maximum as limit,
    // 1844674407370955161 may be followed by 5 but not by 6. A null reason means overflow and
    // leaves the wording to the caller.
    if (out > (limit - digit) / 10) return reason = nullptr, false;
    out = out * 10 + digit;
  }
  return true;
}

}  // namespace

Parsed<std::uint64_t> parse_u64(std::string_view text) {
  if (text.empty()) return {std::nullopt, kEmpty};
  if (text.front() == '+') text.remove_prefix(1);
  // A lone "+" is a bad digit, not an empty string. Only one sign is removed, so "++1" fails on
  // the second.
  if (text.empty()) return {std::nullopt, kInvalidDigit};
  std::uint64_t value = 0;
  const char* reason = nullptr;
  if (!accumulate(text, std::numeric_limits<std::uint64_t>::max(), value, reason))
    return {std::nullopt, reason ? reason : kTooLarge};
  return {value, {}};
}

// Read as a signed 64-bit number first, so that a negative value is refused for its range
// rather than for its sign.
Parsed<std::uint32_t> parse_u32(std::string_view text) {
  if (text.empty()) return {std::nullopt, kEmpty};
  bool negative = text.front() == '-';
  if (negative || text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return {std::nullopt, kInvalidDigit};
  const std::uint64_t i64_max = std::numeric_limits<std::int64_t>::max();
  std::uint64_t magnitude = 0;
  const char* reason = nullptr;
  // The negative side reaches one further, as in a signed 64-bit number: 9223372036854775808
  // passes only after a minus.
  if (!accumulate(text, negative ? i64_max + 1 : i64_max, magnitude, reason))
    return {std::nullopt, reason ? reason : (negative ? kTooSmall : kTooLarge)};
  const std::uint64_t u32_max = std::numeric_limits<std::uint32_t>::max();
  // "-0" is let through and yields 0.
  if (negative && magnitude != 0)
    return {std::nullopt,
            "-" + std::to_string(magnitude) + " is not in 0..=" + std::to_string(u32_max)};
  if (magnitude > u32_max)
    return {std::nullopt, std::to_string(magnitude) + " is not in 0..=" + std::to_string(u32_max)};
  return {static_cast<std::uint32_t>(magnitude), {}};
}

std::string display_lossy(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    std::size_t length = utf8::sequence_length(text);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Only one byte is skipped, so the scan resumes at the very next byte and valid text after a
      // bad one is kept.
      length = 1;
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace cli
