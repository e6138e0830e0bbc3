/*
 * Settles an optional description from the command line or, failing that, from a prompt whose
 * failure is passed on.
 */
#include "commands/description.h"

#include <utility>

#include "commands/prompt_error.h"
#include "ui/prompt.h"

namespace commands {

Result<std::optional<std::string>> description_or_ask(const std::optional<std::string>& given) {
  if (given) return given;
  Result<std::string> answer = answer_or_error(ui::prompt_text("Description (optional)", true),
                                               {"description", "--description"});
  if (!answer.ok()) return std::move(answer).take_error();
  // Enter alone gives an empty optional, which callers can tell from an empty text.
  if (answer->empty()) return std::optional<std::string>();
  return std::optional<std::string>(std::move(*answer));
}

}  // namespace commands
