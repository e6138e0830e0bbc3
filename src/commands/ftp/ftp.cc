#include "commands/handlers.h"

// Not built yet: the command is recognised and reports that it is not available.
namespace ftp {
Status test_connection(const Commands::FtpTest&, const Config&) {
  return CliError::Other("the 'ftp-test' command is not available yet");
}
}  // namespace ftp
