#include "commands/handlers.h"

// Not built yet: the command is recognised and reports that it is not available.
namespace generate {
Status handle(const Commands::Generate&, const Config&) {
  return CliError::Other("the 'generate' command is not available yet");
}
}  // namespace generate
