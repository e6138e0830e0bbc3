/*
 * Checks size_text on, just above and between its bounds, at the largest 64-bit count, and at a
 * tie: 1152 / 1024 is 1.125, printed as 1.12.
 */
#include "commands/generate/size_text.h"

#include <gtest/gtest.h>

namespace {

TEST(SizeText, PicksTheUnitAboveEachBound) {
  struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},
      {1024, "1024 bytes"},
      {1025, "1.00 KB"},
      {1536, "1.50 KB"},
      {1152, "1.12 KB"},
      {1048576, "1024.00 KB"},
      {1048577, "1.00 MB"},
      {5 * 1048576 + 524288, "5.50 MB"},
      {UINT64_MAX, "17592186044416.00 MB"},
  };
  for (const auto& c : cases) EXPECT_EQ(generate::size_text(c.bytes), c.text) << c.bytes;
}

}  // namespace
