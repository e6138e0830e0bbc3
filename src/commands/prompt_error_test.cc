/*
 * Checks the kind and full message of the error that prompt_error makes, with one or more cases
 * for each reason it tells apart.
 */
#include "commands/prompt_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace commands {
namespace {

using Reason = ui::PromptFailure::Reason;

TEST(PromptError, SaysWhatWasAskedAndWhy) {
  struct Case {
    ui::PromptFailure failure;
    Asked asked;
    const char* message;
  };
  // "File operation error: " is not written by prompt_error; it comes with the Io kind of
  // CliError. The cases without a read error give no os_error, since their messages do not use it.
  // EIO is 5 on Linux, hence "(os error 5)".
  const Case cases[] = {
      {{Reason::NoTerminal},
       {"project name", "--name"},
       "File operation error: Cannot ask for the project name without a terminal; pass --name"},
      {{Reason::NoTerminal},
       {"email", "--email and --password"},
       "File operation error: Cannot ask for the email without a terminal; pass --email and "
       "--password"},
      {{Reason::EndOfInput},
       {"description", "--description"},
       "File operation error: Cannot read the description: the input ended"},
      {{Reason::NotUtf8},
       {"password", "--password"},
       "File operation error: Cannot read the password: the answer is not valid UTF-8"},
      {{Reason::ReadError, EIO},
       {"email", "--email"},
       "File operation error: Cannot read the email: Input/output error (os error 5)"},
  };
  for (const Case& c : cases) {
    CliError error = prompt_error(c.failure, c.asked);
    EXPECT_EQ(error.kind(), CliError::Kind::Io);
    EXPECT_EQ(error.message(), c.message);
  }
}

}  // namespace
}  // namespace commands
