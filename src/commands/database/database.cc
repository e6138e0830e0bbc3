/*
 * Routes a parsed `database` subcommand to the function that carries it out, by the type the
 * variant holds, and hands that function's Status back unchanged. Some steps get the whole
 * subcommand, others only the id they need.
 */
#include "commands/database/database.h"

#include <type_traits>
#include <variant>

#include "commands/handlers.h"

namespace database {

Status handle(const DatabaseCommands::Value& command, const Config& config) {
  return std::visit(
      [&config](const auto& sub) -> Status {
        using T = std::decay_t<decltype(sub)>;
        if constexpr (std::is_same_v<T, DatabaseCommands::List>) {
          return list(sub.project_id, config);
        } else if constexpr (std::is_same_v<T, DatabaseCommands::Create>) {
          return create(sub, config);
        } else if constexpr (std::is_same_v<T, DatabaseCommands::Import>) {
          return import(sub, config);
        } else if constexpr (std::is_same_v<T, DatabaseCommands::Structure>) {
          return structure(sub.id, config);
        } else if constexpr (std::is_same_v<T, DatabaseCommands::Versions>) {
          return versions(sub.schema_id, config);
        } else if constexpr (std::is_same_v<T, DatabaseCommands::Delete>) {
          return delete_schema(sub.id, config);
        } else {
          // This branch takes whatever type is left, so a new alternative needs its own test above
          // or it would be passed to delete_version.
          return delete_version(sub, config);
        }
      },
      command);
}

}  // namespace database
