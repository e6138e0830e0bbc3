#pragma once

#include <optional>
#include <string>
#include <vector>

// The command-line grammar as plain data: every command with its arguments and
// subcommands. Parsing, help, usage, version and error texts are all derived from it.
namespace cli {

enum class ValueKind { Flag, Text, U64, U32 };

// Help and version are answered by the parser itself instead of being stored.
enum class ArgAction { Store, Help, Version };

struct Arg {
  std::string field;       // the field of the command struct it fills, e.g. "project_id"
  char short_name = 0;     // 0: no short form
  std::string long_name;   // empty: a positional argument
  std::string value_name;  // e.g. "PROJECT_ID"; empty for flags
  ValueKind kind = ValueKind::Text;
  bool required = false;
  std::string help;
  ArgAction action = ArgAction::Store;
  bool multiple = false;                     // a positional that takes every remaining word
  std::optional<std::string> default_value;  // filled in when the argument is not given

  bool positional() const { return long_name.empty() && short_name == 0; }
  bool takes_value() const { return kind != ValueKind::Flag; }
  // The form used in messages and usage lines: "--name <NAME>", "-v", "<ID>".
  std::string display() const;
};

struct Command {
  std::string name;
  std::string about;
  std::string version;
  std::vector<Arg> args;  // own arguments in declared order
  std::vector<Command> subcommands;
  bool needs_subcommand = false;
  // Pairs of fields that may not be given together.
  std::vector<std::pair<std::string, std::string>> conflicts;
  // False only for the `help` subcommand, which takes command names and nothing else.
  bool takes_options = true;

  const Command* find_subcommand(const std::string& name) const;
};

// The options accepted at every level, and the parser's own help/version flags.
const std::vector<Arg>& global_args();
const Arg& help_arg();
const Arg& version_arg();

// Everything a command accepts, in help order: own arguments, then the global options,
// then help and version.
std::vector<const Arg*> all_args(const Command& command);

// The `help` subcommand that the root and every command with subcommands accept.
const Command& help_subcommand();

}  // namespace cli
