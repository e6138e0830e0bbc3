#include "commands/handlers.h"

// Not built yet: the command is recognised and reports that it is not available.
namespace template_ {
Status handle(const TemplateCommands::Value&, const Config&) {
  return CliError::Other("the 'template' command is not available yet");
}
}  // namespace template_
