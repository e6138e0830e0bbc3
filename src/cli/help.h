#pragma once

#include <string>

#include "cli/grammar.h"

// The texts the parser shows about a command: help, usage line and version.
namespace cli {

// The usage without its "Usage: " title, e.g. "brivolt project show [OPTIONS] <ID>";
// `bin_name` is the command's path as typed, program name first.
std::string usage_line(const Command& command, const std::string& bin_name);

// The full help: about text, usage, then the commands, arguments and options sections.
std::string render_help(const Command& command, const std::string& bin_name);

// "<display name> <version>\n", the display name being the command path joined by "-".
std::string version_text(const Command& command, const std::string& display_name);

// Greedy word wrap of `text` into lines of at most `width` columns, continuation lines
// indented by `indent` blanks. A single word longer than the width stays whole.
std::string wrap(const std::string& text, std::size_t width, std::size_t indent);

}  // namespace cli
