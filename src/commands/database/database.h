#pragma once

#include <cstdint>

#include "cli/commands.h"
#include "config/config.h"
#include "error/result.h"

// The seven steps of the `database` command; database::handle (commands/handlers.h) picks one.
namespace database {

// The schemas of a project as a table.
Status list(std::uint64_t project_id, const Config& config);

// Makes an empty schema, asking on the terminal for the name and description not given.
Status create(const DatabaseCommands::Create& command, const Config& config);

// Sends an SQL file into a schema: a new version, or the one given.
Status import(const DatabaseCommands::Import& command, const Config& config);

// The tables of a schema with their fields and constraints.
Status structure(std::uint64_t schema_id, const Config& config);

// The versions of a schema as a table.
Status versions(std::uint64_t schema_id, const Config& config);

// Deletes a schema for good, after a warning and a confirmation.
Status delete_schema(std::uint64_t schema_id, const Config& config);

// Deletes one version of a schema for good, after finding it in the schema's versions.
Status delete_version(const DatabaseCommands::DeleteVersion& command, const Config& config);

}  // namespace database
