#include "commands/handlers.h"

// Not built yet: the command is recognised and reports that it is not available.
namespace project {
Status handle(const ProjectCommands::Value&, const Config&) {
  return CliError::Other("the 'project' command is not available yet");
}
}  // namespace project
