#pragma once

#include <string>
#include <string_view>

#include "error/result.h"
#include "ui/prompt.h"

namespace commands {

// What a prompt asks for, in the words of its error messages: the thing ("email") and the
// options that give it on the command line instead ("--email").
struct Asked {
  std::string_view what;
  std::string_view options;
};

// The error that ends a command when its prompt gives no answer: what was asked, what
// happened, and the options to pass instead. No file is involved, hence CliError::Other.
CliError prompt_error(const ui::PromptFailure& failure, const Asked& asked);

// The typed text, or the error above.
Result<std::string> answer_or_error(ui::PromptAnswer answer, const Asked& asked);

}  // namespace commands
