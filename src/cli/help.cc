/*
 * Renders help, usage and version texts from the grammar alone; the caller supplies the command
 * path as typed. render_help puts the about text and usage_line ahead of up to three sections,
 * each made by collecting pairs of left column and help text and letting section align and wrap
 * them. The functions return strings and print nothing, so the parser can also place a usage line
 * inside an error message.
 */
#include "cli/help.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace cli {

namespace {

// Help is laid out for this width whatever the terminal, so it reads the same in a pipe.
constexpr std::size_t kWidth = 100;

using Row = std::pair<std::string, std::string>;  // left column, help text

// Four blanks stand in for a missing "-x, ", so the long names line up. Expects an option with a
// long name.
std::string option_spec(const Arg& arg) {
  std::string form = arg.short_name ? std::string("-") + arg.short_name + ", " : "    ";
  form += "--" + arg.long_name;
  if (arg.takes_value()) form += " <" + arg.value_name + ">";
  return form;
}

// One section: a title line, then each row indented two blanks with the help texts
// starting in one column, two blanks after the widest left entry.
std::string section(const std::string& title, const std::vector<Row>& rows) {
  // No rows, no title: render_help can append all three sections without checking them.
  if (rows.empty()) return {};
  std::size_t widest = 0;
  for (const Row& row : rows) widest = std::max(widest, row.first.size());
  // In the root's options the widest entry, "    --api-url <API_URL>", has 23 characters, so help
  // starts at column 27 and wraps at 73.
  std::size_t column = 2 + widest + 2;
  std::string out = "\n" + title + ":\n";
  for (const Row& row : rows) {
    std::string line = "  " + row.first;
    line.append(column - line.size(), ' ');
    // The sizes are unsigned, so a left column of 100 or more would wrap around in the
    // subtraction; width 1 puts each word on its own line instead.
    out += line + wrap(row.second, kWidth > column ? kWidth - column : 1, column) + "\n";
  }
  return out;
}

std::vector<Row> command_rows(const Command& command) {
  std::vector<Row> rows;
  for (const Command& sub : command.subcommands) rows.emplace_back(sub.name, sub.about);
  if (!command.subcommands.empty())
    rows.emplace_back(help_subcommand().name, help_subcommand().about);
  return rows;
}

std::vector<Row> arg_rows(const Command& command, bool positional) {
  std::vector<Row> rows;
  for (const Arg* arg : all_args(command)) {
    if (arg->positional() != positional) continue;
    std::string help = arg->help;
    if (arg->default_value) help += " [default: " + *arg->default_value + "]";
    rows.emplace_back(positional ? arg->display() : option_spec(*arg), help);
  }
  return rows;
}

// Help and version do not count, as their action is not Store.
bool has_optional_option(const Command& command) {
  for (const Arg* arg : all_args(command))
    if (!arg->positional() && !arg->required && arg->action == ArgAction::Store) return true;
  return false;
}

}  // namespace

std::string wrap(const std::string& text, std::size_t width, std::size_t indent) {
  std::string out;
  // Counts each word plus one blank, so `used` is where the next word would start. With width 5,
  // "aa bb cc" gives 3 after "aa"; 3 + 2 = 5 still fits "bb"; then 6 + 2 = 8 moves "cc" to a new
  // line.
  std::size_t used = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    if (used > 0 && used + word.size() > width) {
      out += "\n" + std::string(indent, ' ');
      used = 0;
    } else if (used > 0) {
      out += ' ';
    }
    out += word;
    used += word.size() + 1;
    start = end + 1;
  }
  return out;
}

// Required options come before positionals, whatever their table order; optional ones are covered
// by "[OPTIONS]".
std::string usage_line(const Command& command, const std::string& bin_name) {
  std::string usage = bin_name;
  if (has_optional_option(command)) usage += " [OPTIONS]";
  for (const Arg* arg : all_args(command))
    if (!arg->positional() && arg->required) usage += " " + arg->display();
  for (const Arg* arg : all_args(command))
    if (arg->positional()) usage += " " + arg->display();
  if (!command.subcommands.empty()) usage += command.needs_subcommand ? " <COMMAND>" : " [COMMAND]";
  return usage;
}

std::string render_help(const Command& command, const std::string& bin_name) {
  std::string out = command.about + "\n\nUsage: " + usage_line(command, bin_name) + "\n";
  out += section("Commands", command_rows(command));
  out += section("Arguments", arg_rows(command, true));
  out += section("Options", arg_rows(command, false));
  return out;
}

std::string version_text(const Command& command, const std::string& display_name) {
  return display_name + " " + command.version + "\n";
}

}  // namespace cli
