#include "commands/handlers.h"

// Not built yet: the command is recognised and reports that it is not available.
namespace auth {
Status handle(const AuthCommands::Value&, Config&) {
  return CliError::Other("the 'auth' command is not available yet");
}
}  // namespace auth
