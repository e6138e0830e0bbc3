/*
 * Shows the versions of a schema as a table under a heading with the schema's name. versions
 * returns an error before the heading is printed if the client or the request fails; otherwise
 * version_rows turns each entry of the reply into one row.
 */
#include <string>
#include <vector>

#include "api/client/api_client.h"
#include "commands/database/database.h"
#include "commands/database/with_spinner.h"
#include "ui/service_text.h"
#include "ui/status.h"
#include "ui/table.h"

namespace database {
namespace {

// The four cells must stay in the order of the headings in versions. A missing description shows a
// dash, an empty one does not.
std::vector<ui::TableRow> version_rows(const std::vector<VersionInfo>& versions) {
  std::vector<ui::TableRow> rows;
  rows.reserve(versions.size());
  for (const VersionInfo& v : versions) {
    rows.push_back({std::to_string(v.id), std::to_string(v.version_number),
                    std::to_string(v.tables_count),
                    v.description ? ui::service_text(*v.description) : "-"});
  }
  return rows;
}

}  // namespace

Status versions(std::uint64_t schema_id, const Config& config) {
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  Result<SchemaVersionListResponse> reply =
      with_spinner("Loading versions...", [&] { return client->get_schema_versions(schema_id); });
  if (!reply.ok()) return reply.error();
  // The count is the reply's own total, not the number of rows.
  ui::print_header("🗄️  Schema: " + ui::service_text(reply->schema.name) + " - Versions (" +
                   std::to_string(reply->total) + ")");
  // An empty list still shows the headings and the rule.
  ui::print_table({"Version ID", "Version No", "Tables", "Description"},
                  version_rows(reply->versions));
  return {};
}

}  // namespace database
