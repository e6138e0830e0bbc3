/*
 * Turns words into a typed value in two stages, matching them against the grammar and then
 * converting the matches; either stage can end in an Exit instead.
 */
#include "cli/cli.h"

#include "cli/grammar.h"
#include "cli/help.h"
#include "cli/take_over.h"

namespace cli {

std::variant<Cli, Exit> parse_command_line(const std::vector<std::string>& words) {
  const Command root = Cli::build_command();
  ParseOutcome outcome = parse_words(root, words);
  if (Exit* exit = std::get_if<Exit>(&outcome)) return std::move(*exit);
  std::variant<Cli, std::string> cli = take_over(std::get<Matches>(outcome));
  if (Cli* parsed = std::get_if<Cli>(&cli)) return std::move(*parsed);
  // Reached only when the conversion failed; this grammar supplies the usage line.
  const Command fresh = Cli::build_command();
  return Exit{2, true,
              format_error(std::get<std::string>(cli), {}, usage_line(fresh, program_name(words)))};
}

}  // namespace cli
