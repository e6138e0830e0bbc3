/*
 * Lists, creates and imports database schemas through the service. Each command gathers any local
 * input, builds an authenticated client from the configuration, runs one request behind a spinner
 * and prints the reply. The first stage that fails returns its error and nothing after it runs. No
 * state is kept between calls.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/client/api_client.h"
#include "commands/database/database.h"
#include "commands/database/sql_file.h"
#include "commands/description.h"
#include "commands/prompt_error.h"
#include "commands/with_spinner.h"
#include "ui/prompt.h"
#include "ui/service_text.h"
#include "ui/status.h"
#include "ui/table.h"

namespace database {
namespace {

std::vector<ui::TableRow> schema_rows(const std::vector<SchemaInfo>& schemas) {
  std::vector<ui::TableRow> rows;
  rows.reserve(schemas.size());
  for (const SchemaInfo& s : schemas) {
    // A schema without a version shows "-", so the cells stay under the four headers that list()
    // passes: id 7, name shop, no version and 3 tables give 7, shop, -, 3.
    rows.push_back({std::to_string(s.id), ui::service_text(s.name),
                    s.version ? std::to_string(*s.version) : "-", std::to_string(s.tables_count)});
  }
  return rows;
}

// A given name is taken as it stands, even an empty one, and nothing is asked.
Result<std::string> name_or_ask(const std::optional<std::string>& given, bool description_given) {
  if (given) return *given;
  // Without a terminal neither can be asked, so name every option still needed.
  std::string_view options = description_given ? "--name" : "--name and --description";
  return commands::answer_or_error(ui::prompt_text("Schema name", false), {"schema name", options});
}

}  // namespace

Status list(std::uint64_t project_id, const Config& config) {
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  Result<SchemaListResponse> reply = commands::with_spinner(
      "Loading databases...", [&] { return client->list_schemas(project_id); });
  if (!reply.ok()) return reply.error();
  // An empty list is a success: the user gets a warning instead of a bare table header.
  if (reply->schemas.empty()) {
    ui::print_warning("No databases found");
    return {};
  }
  // The count is the service's own total, while the rows come from the schemas in the reply.
  ui::print_header("🗄️  Databases (" + std::to_string(reply->total) + ")");
  ui::print_table({"ID", "Name", "Version", "Tables"}, schema_rows(reply->schemas));
  return {};
}

Status create(const DatabaseCommands::Create& command, const Config& config) {
  ui::print_header("🗄️  Create New Database Schema");
  // The name is asked before the description, which is why its error may have to name both
  // options.
  Result<std::string> name = name_or_ask(command.name, command.description.has_value());
  if (!name.ok()) return name.error();
  Result<std::optional<std::string>> description =
      commands::description_or_ask(command.description);
  if (!description.ok()) return description.error();
  // Built after the questions, so a prompt that fails ends the command before any request.
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  Result<SchemaCreateResponse> reply = commands::with_spinner("Creating database schema...", [&] {
    return client->create_schema(command.project_id, *name, *description);
  });
  if (!reply.ok()) return reply.error();
  // The name shown is the one the service answered with, not the one typed, so it goes through
  // service_text.
  ui::print_success("✓ Schema '" + ui::service_text(reply->schema.name) +
                    "' created with ID: " + std::to_string(reply->schema.id));
  return {};
}

Status import(const DatabaseCommands::Import& command, const Config& config) {
  // The file comes first: a file that cannot be read fails also for a user not signed in.
  Result<std::string> sql = read_sql_file(command.file);
  if (!sql.ok()) return sql.error();
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  Result<SchemaImportResponse> reply = commands::with_spinner("Importing SQL...", [&] {
    return client->import_sql(command.schema_id, *sql, command.schema_version);
  });
  if (!reply.ok()) return reply.error();
  const SchemaImported& schema = reply->schema;
  // The version is read from the reply, so it is known even when the service chose it.
  ui::print_success("SQL imported to schema ID " + std::to_string(schema.id) + " - Version " +
                    std::to_string(schema.version) + " (" + std::to_string(schema.tables_count) +
                    " tables)");
  return {};
}

}  // namespace database
