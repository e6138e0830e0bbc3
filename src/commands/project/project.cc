/*
 * Sends a parsed `project` command to the function that carries it out, chosen at compile time
 * from the type the variant holds.
 */
#include <type_traits>
#include <variant>

#include "commands/handlers.h"
#include "commands/project/project.h"

namespace project {

Status handle(const ProjectCommands::Value& command, const Config& config) {
  return std::visit(
      [&config](const auto& sub) -> Status {
        using T = std::decay_t<decltype(sub)>;
        if constexpr (std::is_same_v<T, ProjectCommands::List>) {
          return list(config);
        } else if constexpr (std::is_same_v<T, ProjectCommands::Show>) {
          return show(sub.id, config);
        } else if constexpr (std::is_same_v<T, ProjectCommands::Create>) {
          return create(sub.name, sub.description, config);
        } else {
          // Takes whatever type is not tested above, so a new subcommand needs its own branch
          // before this one.
          return delete_(sub.id, config);
        }
      },
      command);
}

}  // namespace project
