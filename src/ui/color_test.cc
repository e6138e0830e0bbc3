/*
 * Checks both colour decisions against one table of made-up environments, then sets real variables
 * to check how the environment is read.
 */
#include "ui/color.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

struct ColorCase {
  const char* name;
  ColorEnv env;
  bool stdout_tty;
  bool colors;
  bool spinner;
};

// Defined before the table because globals in one file are initialised in order.
std::optional<std::string> unset;

// The environment's values stand in the order CLICOLOR, CLICOLOR_FORCE, NO_COLOR, TERM.
const ColorCase kCases[] = {
    {"nothing set, terminal", {unset, unset, unset, "xterm"}, true, true, true},
    {"nothing set, not a terminal", {unset, unset, unset, "xterm"}, false, false, false},
    {"force beats NO_COLOR", {unset, "1", "1", unset}, false, true, true},
    {"force with empty value", {unset, "", unset, unset}, false, true, true},
    {"force 0 with NO_COLOR", {unset, "0", "1", unset}, true, false, true},
    {"NO_COLOR alone", {unset, unset, "1", unset}, true, false, true},
    {"NO_COLOR empty still counts", {unset, unset, "", unset}, true, false, true},
    {"CLICOLOR=0", {"0", unset, unset, unset}, true, false, false},
    {"CLICOLOR=1 not a terminal", {"1", unset, unset, unset}, false, false, false},
    {"CLICOLOR=0 but forced", {"0", "yes", unset, unset}, false, true, true},
    {"dumb terminal", {unset, unset, unset, "dumb"}, true, true, false},
};

TEST(ColorDecision, Table) {
  for (const ColorCase& c : kCases) {
    EXPECT_EQ(decide_colors(c.env, c.stdout_tty), c.colors) << c.name;
    EXPECT_EQ(decide_spinner_colors(c.env, c.stdout_tty), c.spinner) << c.name;
  }
}

TEST(ColorDecision, InvalidUtf8ValueCountsAsUnset) {
  // 0xFF never occurs in UTF-8, and 0xC3 needs a continuation byte after it, which 0x28 is not.
  ASSERT_EQ(setenv("NO_COLOR", "\xff", 1), 0);
  ASSERT_EQ(setenv("CLICOLOR_FORCE", "\xc3\x28", 1), 0);
  ColorEnv env = read_color_env();
  // Removed before the checks, so that the variables do not leak into later tests.
  unsetenv("NO_COLOR");
  unsetenv("CLICOLOR_FORCE");
  EXPECT_FALSE(env.no_color.has_value());
  EXPECT_FALSE(env.clicolor_force.has_value());
}

}  // namespace
}  // namespace ui
