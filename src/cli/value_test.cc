/*
 * Runs tables of inputs through both integer parsers, checking value and reason together, and
 * checks the replacement of invalid bytes for display. The numbers sit on both sides of each
 * limit, where the wording of the refusal changes.
 */
#include "cli/value.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

// One input and its expected result. The value is 64 bits wide so that the same struct serves both
// parsers, and an accepted input expects an empty reason.
struct NumberCase {
  const char* text;
  std::optional<std::uint64_t> value;
  const char* reason;  // when refused
};

TEST(ValueTest, U64AcceptsFullRangeAndRefusesEverythingElse) {
  // The largest value and the one just above it differ only in the last digit, so they test the
  // overflow check at its final step. A minus is a bad digit here, even in "-0".
  const NumberCase cases[] = {
      {"0", 0, ""},
      {"42", 42, ""},
      {"+7", 7, ""},
      {"007", 7, ""},
      {"18446744073709551615", 18446744073709551615ull, ""},
      {"18446744073709551616", std::nullopt, "number too large to fit in target type"},
      {"99999999999999999999", std::nullopt, "number too large to fit in target type"},
      {"-1", std::nullopt, "invalid digit found in string"},
      {"-0", std::nullopt, "invalid digit found in string"},
      {"+", std::nullopt, "invalid digit found in string"},
      {"1.5", std::nullopt, "invalid digit found in string"},
      {"abc", std::nullopt, "invalid digit found in string"},
      {" 1", std::nullopt, "invalid digit found in string"},
      {"", std::nullopt, "cannot parse integer from empty string"},
  };
  for (const NumberCase& c : cases) {
    Parsed<std::uint64_t> parsed = parse_u64(c.text);
    EXPECT_EQ(parsed.value, c.value) << c.text;
    EXPECT_EQ(parsed.reason, c.reason) << c.text;
  }
}

TEST(ValueTest, U32RefusesNegativesAndOverflowByRange) {
  // Two limits are covered. 4294967296 fits in 64 bits and is refused with the range, while
  // 9223372036854775808 already overflows the signed 64-bit step and gets the general message. On
  // the negative side that change comes one later, at 9223372036854775809.
  const NumberCase cases[] = {
      {"0", 0, ""},
      {"+12", 12, ""},
      {"-0", 0, ""},
      {"4294967295", 4294967295u, ""},
      {"4294967296", std::nullopt, "4294967296 is not in 0..=4294967295"},
      {"+4294967296", std::nullopt, "4294967296 is not in 0..=4294967295"},
      {"-1", std::nullopt, "-1 is not in 0..=4294967295"},
      {"9223372036854775808", std::nullopt, "number too large to fit in target type"},
      {"-9223372036854775808", std::nullopt, "-9223372036854775808 is not in 0..=4294967295"},
      {"-9223372036854775809", std::nullopt, "number too small to fit in target type"},
      {"2.0", std::nullopt, "invalid digit found in string"},
      {"-", std::nullopt, "invalid digit found in string"},
      {"", std::nullopt, "cannot parse integer from empty string"},
  };
  for (const NumberCase& c : cases) {
    Parsed<std::uint32_t> parsed = parse_u32(c.text);
    // Widened so that it can be compared with the 64-bit expectation; a refused input stays empty.
    std::optional<std::uint64_t> widened;
    if (parsed.value) widened = *parsed.value;
    EXPECT_EQ(widened, c.value) << c.text;
    EXPECT_EQ(parsed.reason, c.reason) << c.text;
  }
}

TEST(ValueTest, DisplayReplacesInvalidBytesOnly) {
  EXPECT_EQ(display_lossy("caf\xC3\xA9"), "caf\xC3\xA9");
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // \xFF escape.
  EXPECT_EQ(display_lossy("a\xFF"
                          "b"),
            "a\xEF\xBF\xBD"
            "b");
  // A lead byte with its continuation missing is replaced like any other invalid byte.
  EXPECT_EQ(display_lossy("\xC3"), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace cli
