/*
 * Compares both quoting forms with exact expected strings, from the short escapes to DEL, the C1
 * controls and a stray byte.
 */
#include "platform/quote.h"

#include <gtest/gtest.h>

TEST(Quote, LiteralEscapesWhatJsonAndTomlForbidRaw) {
  EXPECT_EQ(quote::literal("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(quote::literal("\b\f\n\r\t\x01"), "\"\\b\\f\\n\\r\\t\\u0001\"");
  EXPECT_EQ(quote::literal("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
  EXPECT_EQ(quote::literal("\x7f"), "\"\x7f\"");
  EXPECT_EQ(quote::literal("\x7f", true), "\"\\u007f\"");
}

TEST(Quote, DebugFormStaysOnOnePrintableLine) {
  EXPECT_EQ(quote::debug("a\"b\\c"), "\"a\\\"b\\\\c\"");
  // The explicit length of 4 keeps the NUL in the view; built from the bare literal, the view
  // would end before it.
  EXPECT_EQ(quote::debug(std::string_view("\n\r\t\0", 4)), "\"\\n\\r\\t\\0\"");
  EXPECT_EQ(quote::debug("\x1b\x7f"), "\"\\u{1b}\\u{7f}\"");
  // The C1 controls are control characters too; the character after them is not.
  EXPECT_EQ(quote::debug("\xC2\x80\xC2\x9F\xC2\xA0"), "\"\\u{80}\\u{9f}\xC2\xA0\"");
  EXPECT_EQ(quote::debug("x\xFFy \xE2\x9C\x93"), "\"x\\xFFy \xE2\x9C\x93\"");
}
