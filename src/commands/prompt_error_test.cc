/*
 * Checks the full wording of prompt errors, with one case for each reason that has its own text.
 * Whole messages are compared, so a change to the joining words or to the punctuation fails here
 * as well.
 */
#include "commands/prompt_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace commands {
namespace {

using Reason = ui::PromptFailure::Reason;

TEST(PromptError, SaysWhatWasAskedWhatHappenedAndWhatToPass) {
  struct Case {
    ui::PromptFailure failure;
    Asked asked;
    const char* message;
  };
  // Options are inserted as given, so one text may name two of them, as in the first case. Only
  // ReadError carries a system code; the expected text relies on EIO being 5, as on Linux.
  const Case cases[] = {
      {{Reason::NoTerminal},
       {"email", "--email and --password"},
       "Cannot ask for the email: standard error is not a terminal; pass --email and --password"},
      {{Reason::NoInput},
       {"project name", "--name"},
       "Cannot ask for the project name: there is no terminal to read the answer from; pass "
       "--name"},
      {{Reason::EndOfInput},
       {"description", "--description"},
       "Cannot ask for the description: the input ended; pass --description"},
      {{Reason::NotUtf8},
       {"password", "--password"},
       "Cannot ask for the password: the answer is not valid UTF-8; pass --password"},
      {{Reason::ReadError, EIO},
       {"email", "--email"},
       "Cannot ask for the email: the terminal could not be used: Input/output error (os error "
       "5); pass --email"},
  };
  for (const Case& c : cases) {
    CliError error = prompt_error(c.failure, c.asked);
    EXPECT_EQ(error.kind(), CliError::Kind::Other);
    EXPECT_EQ(error.message(), c.message);
  }
}

}  // namespace
}  // namespace commands
