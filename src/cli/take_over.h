#pragma once

#include <string>
#include <variant>

#include "cli/commands.h"
#include "cli/parser.h"

// Moving the matched values into the command structs.
namespace cli {

// The `Cli`, or the message of a command or field that the grammar let through without a
// value (which only a grammar out of step with the structs can cause).
std::variant<Cli, std::string> take_over(const Matches& matches);

}  // namespace cli
