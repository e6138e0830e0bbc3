#pragma once

#include <string>
#include <variant>
#include <vector>

#include "cli/commands.h"
#include "cli/parser.h"

namespace cli {

// The whole command line to a `Cli`, or the text to print and the status to exit with.
// `words` are the process arguments, the program path first.
std::variant<Cli, Exit> parse_command_line(const std::vector<std::string>& words);

}  // namespace cli
