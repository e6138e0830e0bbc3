#include "ui/status.h"

#include <gtest/gtest.h>

#include "ui/style.h"

namespace ui {
namespace {

TEST(Styled, CodesInFixedOrder) {
  Style all;
  all.bold = true;
  all.dimmed = true;
  all.underline = true;
  all.color = Color::Cyan;
  EXPECT_EQ(styled("x", all, true), "\x1b[1;2;4;36mx\x1b[0m");
  EXPECT_EQ(styled("x", all, false), "x");
  Style red;
  red.color = Color::Red;
  EXPECT_EQ(styled("x", red, true), "\x1b[31mx\x1b[0m");
  EXPECT_EQ(styled("x", Style{}, true), "x");
}

TEST(StatusLine, ColouredSymbolsAndPlainMessage) {
  struct {
    StatusKind kind;
    const char* coloured;
    const char* plain;
  } cases[] = {
      {StatusKind::Info, "\x1b[1;34mℹ\x1b[0m m\n", "ℹ m\n"},
      {StatusKind::Success, "\x1b[1;32m✓\x1b[0m m\n", "✓ m\n"},
      {StatusKind::Warning, "\x1b[1;33m⚠\x1b[0m m\n", "⚠ m\n"},
      {StatusKind::Error, "\x1b[1;31m✗\x1b[0m m\n", "✗ m\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_status(c.kind, "m", true), c.coloured);
    EXPECT_EQ(format_status(c.kind, "m", false), c.plain);
  }
}

TEST(StatusLine, OwnSymbolOfTheMessageStaysUnstyled) {
  EXPECT_EQ(format_status(StatusKind::Success, "✓ Project ID 7 deleted successfully", true),
            "\x1b[1;32m✓\x1b[0m ✓ Project ID 7 deleted successfully\n");
}

TEST(Header, EmptyLineThenBoldUnderlinedTitle) {
  EXPECT_EQ(format_header("📁 Projects (3)", true), "\n\x1b[1;4m📁 Projects (3)\x1b[0m\n");
  EXPECT_EQ(format_header("📁 Projects (3)", false), "\n📁 Projects (3)\n");
}

}  // namespace
}  // namespace ui
