/*
 * Turns a failed prompt into the error its command returns, worded by the reason, and passes a
 * successful answer through.
 */
#include "commands/prompt_error.h"

#include <utility>

namespace commands {

CliError prompt_error(const ui::PromptFailure& failure, const Asked& asked) {
  using Reason = ui::PromptFailure::Reason;
  const std::string what(asked.what);
  const std::string cannot_read = "Cannot read the " + what + ": ";
  switch (failure.reason) {
    case Reason::NoTerminal:
      return CliError::Io("Cannot ask for the " + what + " without a terminal; pass " +
                          std::string(asked.options));
    case Reason::EndOfInput:
      return CliError::Io(cannot_read + "the input ended");
    case Reason::NotUtf8:
      return CliError::Io(cannot_read + "the answer is not valid UTF-8");
    // Leaves the switch for the system's error text; this is the one reason that uses os_error.
    case Reason::ReadError:
      break;
  }
  return CliError::Io(cannot_read + os_error_text(failure.os_error));
}

Result<std::string> answer_or_error(ui::PromptAnswer answer, const Asked& asked) {
  if (!answer.ok()) return prompt_error(answer.failure(), asked);
  // `answer` is this function's own parameter, so its text can be moved out.
  return std::move(answer.text());
}

}  // namespace commands
