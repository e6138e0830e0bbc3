#include "commands/handlers.h"

// Not built yet: the command is recognised and reports that it is not available.
namespace database {
Status handle(const DatabaseCommands::Value&, const Config&) {
  return CliError::Other("the 'database' command is not available yet");
}
}  // namespace database
