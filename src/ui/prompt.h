#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ui {

// Terminal prompts. Each is drawn on standard error and read key by key from the terminal
// (standard input when it is one, else /dev/tty). Each returns nothing when standard error
// is not a terminal, there is no terminal to read from, or reading fails (end of input);
// callers then end the command without asking again. The terminal's mode is put back on
// every path; Ctrl+C and Ctrl+\ restore it first and then deliver their signal.

// "{prompt}: " and the typed answer. An empty answer draws the prompt again unless
// `allow_empty`. Afterwards the line reads "{prompt}: {answer}".
std::optional<std::string> prompt_text(std::string_view prompt, bool allow_empty);

// Like prompt_text but nothing typed is shown, and an empty answer is never taken.
// Afterwards the line reads "{prompt}: [hidden]".
std::optional<std::string> prompt_password(std::string_view prompt);

// "{prompt} [y/N] " (or "[Y/n] " when the default is yes), answered at the key press:
// y or Y is yes, n or N is no, Enter takes the default, other keys are ignored.
// Afterwards the line reads "{prompt} yes" or "{prompt} no".
std::optional<bool> confirm(std::string_view prompt, bool default_no);

}  // namespace ui
