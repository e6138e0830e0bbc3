/*
 * Compares is_digit with the plain range test for the 256 values from -128 to 127, so bytes with
 * the high bit set are tried too.
 */
#include "platform/ascii.h"

#include <gtest/gtest.h>

TEST(Ascii, DigitsAreTheTenAsciiDigitsOnly) {
  for (int c = -128; c < 128; ++c) {
    EXPECT_EQ(ascii::is_digit(static_cast<char>(c)), c >= '0' && c <= '9') << c;
  }
}
