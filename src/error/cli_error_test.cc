/*
 * Checks the message of every error kind, the sharing of the payload between copies, and the form
 * of system error texts.
 */
#include "error/cli_error.h"
#include "platform/os_error.h"

#include <gtest/gtest.h>

TEST(CliError, MessagesCarryTheirPrefixAndThePayloadVerbatim) {
  struct Case {
    CliError error;
    const char* message;
  };
  // An empty payload still keeps the prefix with its trailing space, and a line break in a payload
  // is not altered.
  const Case cases[] = {
      {CliError::Http("builder error"), "HTTP request failed: builder error"},
      {CliError::Config("Failed to write configuration file"),
       "Configuration error: Failed to write configuration file"},
      {CliError::Auth("x"), "Authentication error: x"},
      {CliError::Api(""), "API error: "},
      {CliError::Io("No such file (os error 2)"),
       "File operation error: No such file (os error 2)"},
      {CliError::Json("bad"), "JSON parsing error: bad"},
      {CliError::Zip("invalid Zip archive: x"), "ZIP operation error: invalid Zip archive: x"},
      {CliError::Ftp("a\nb"), "FTP/SSH error: a\nb"},
      {CliError::NotAuthenticated(), "Not authenticated. Run 'brivolt auth login' first"},
      {CliError::Other("x"), "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.message(), c.message);
    // The two parts must add up to the message, for callers that use them separately.
    EXPECT_EQ(std::string(c.error.prefix()) + c.error.detail(), c.message);
  }
}

// An error may carry a whole reply body: passing it on by value must not copy that.
TEST(CliError, CopiesShareTheirPayload) {
  CliError error = CliError::Api(std::string(1 << 20, 'x'));
  CliError copy = error;
  // Equal addresses prove the sharing; comparing the texts would also pass for a full copy.
  EXPECT_EQ(copy.detail().data(), error.detail().data());
}

TEST(CliError, OsErrorTextNamesTheCode) {
  // Code 2 is ENOENT, and the wording is that of the C library.
  EXPECT_EQ(os_error_text(2), "No such file or directory (os error 2)");
}
