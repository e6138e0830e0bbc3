#pragma once

#include <optional>
#include <string>

namespace ui {

// The environment variables that decide about colour; a variable that is absent or whose
// value is not valid UTF-8 is held as no value.
struct ColorEnv {
  std::optional<std::string> clicolor;
  std::optional<std::string> clicolor_force;
  std::optional<std::string> no_color;
  std::optional<std::string> term;
};

// Reads ColorEnv from the process environment.
ColorEnv read_color_env();

// Colour of status lines, headers, tables and the error report. Standard output decides,
// also for lines that go to standard error.
bool decide_colors(const ColorEnv& env, bool stdout_is_terminal);

// Colour of the spinner's frame; NO_COLOR plays no part here.
bool decide_spinner_colors(const ColorEnv& env, bool stdout_is_terminal);

// The process-wide decisions, taken once at first use (safe under concurrent first use).
bool colors_enabled();
bool spinner_colors_enabled();

}  // namespace ui
