/*
 * Checks the exact bytes of styled text, status lines and headers, with colour on and off. Those
 * cases pass the colour flag directly. The last test instead lets print_error consult the real
 * colour decision, in a child process on a pseudo-terminal.
 */
#include "ui/status.h"

#include <gtest/gtest.h>

#include "ui/style.h"
#include "ui/testing_pty.h"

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

// The real decision in a child whose standard error is a terminal; `stdout_to_pipe` sends
// standard output elsewhere, which alone must switch colour off.
std::string error_line_on_terminal(bool stdout_to_pipe) {
  ui::testing::PtyChild child([stdout_to_pipe] {
    // Variables inherited from the test run could otherwise settle the colour decision before the
    // terminal does.
    for (const char* name : {"CLICOLOR", "CLICOLOR_FORCE", "NO_COLOR"}) unsetenv(name);
    int fds[2];
    // Descriptor 1 is replaced before print_error runs; standard error stays on the terminal, so
    // the line is still captured.
    if (stdout_to_pipe && pipe(fds) == 0) dup2(fds[1], 1);
    print_error("boom");
    return std::string();
  });
  // finish() drains the terminal into output(), which would still be empty if read before it.
  child.finish();
  return child.output();
}

TEST(StatusLine, StandardOutputDecidesColourOfErrorLines) {
  // The terminal turns the "\n" that was written into "\r\n".
  EXPECT_EQ(error_line_on_terminal(true), "✗ boom\r\n");
  EXPECT_EQ(error_line_on_terminal(false), "\x1b[1;31m✗\x1b[0m boom\r\n");
}

}  // namespace
}  // namespace ui
