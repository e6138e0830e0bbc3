/*
 * Turns a prompt that gave no answer into a command error naming the question, the cause and the
 * options to pass instead. Callers wrap a prompt in answer_or_error, which either hands on the
 * text or builds that error.
 */
#include "commands/prompt_error.h"
#include "platform/os_error.h"

#include <utility>

namespace commands {
namespace {

// What kept the prompt from giving an answer, in the user's words.
std::string cause(const ui::PromptFailure& failure) {
  using Reason = ui::PromptFailure::Reason;
  switch (failure.reason) {
    case Reason::NoTerminal:
      return "standard error is not a terminal";
    case Reason::NoInput:
      return "there is no terminal to read the answer from";
    case Reason::EndOfInput:
      return "the input ended";
    case Reason::NotUtf8:
      return "the answer is not valid UTF-8";
    case Reason::ReadError:
      // Leaves the switch for the return below, the one text that uses os_error.
      break;
  }
  return "the terminal could not be used: " + os_error_text(failure.os_error);
}

}  // namespace

CliError prompt_error(const ui::PromptFailure& failure, const Asked& asked) {
  return CliError::Other("Cannot ask for the " + std::string(asked.what) + ": " + cause(failure) +
                         "; pass " + std::string(asked.options));
}

Result<std::string> answer_or_error(ui::PromptAnswer answer, const Asked& asked) {
  if (!answer.ok()) return prompt_error(answer.failure(), asked);
  // The answer was taken by value, so its text can be moved out.
  return std::move(answer.text());
}

}  // namespace commands
