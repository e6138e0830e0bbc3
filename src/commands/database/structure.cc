/*
 * Prints the tables of a schema as text blocks, in the order of the reply. structure fetches the
 * whole schema, prints its heading, then has table_block build each table's text and writes it in
 * one call. Names and types from the service go through ui::service_text before they join the
 * text. A schema without tables shows the heading alone.
 */
#include <string>

#include "api/client/api_client.h"
#include "commands/database/database.h"
#include "commands/database/with_spinner.h"
#include "ui/output.h"
#include "ui/service_text.h"
#include "ui/status.h"

namespace database {
namespace {

// The "Fields:" line appears even for a table without fields, unlike the heading of the
// constraints.
void append_fields(std::string& out, const TableStructure& table) {
  out += "\n   Fields:\n";
  for (const FieldInfo& field : table.fields) {
    out += "     • " + ui::service_text(field.name) + " " + ui::service_text(field.type) +
           (field.nullable ? " NULL\n" : " NOT NULL\n");
  }
}

void append_constraints(std::string& out, const TableStructure& table) {
  if (table.constraints.empty()) return;
  out += "\n   Constraints:\n";
  for (const ConstraintInfo& c : table.constraints) {
    out += "     • " + ui::service_text(c.type) + " " + ui::service_text(c.name);
    // Type "FOREIGN KEY", name "fk_user" and referenced table "users" give "FOREIGN KEY fk_user →
    // users"; without a referenced table the line ends after the name.
    if (c.referenced_table) out += " → " + ui::service_text(*c.referenced_table);
    out += "\n";
  }
}

// One block per table: its name, its primary key when it has one, its fields, and its
// constraints when it has any.
std::string table_block(const TableStructure& table) {
  std::string out = "\n📋 Table: " + ui::service_text(table.name) + "\n";
  if (table.primary_key) out += "   Primary Key: " + ui::service_text(*table.primary_key) + "\n";
  append_fields(out, table);
  append_constraints(out, table);
  return out;
}

}  // namespace

Status structure(std::uint64_t schema_id, const Config& config) {
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  Result<SchemaStructureResponse> reply = with_spinner(
      "Loading schema structure...", [&] { return client->get_schema_structure(schema_id); });
  if (!reply.ok()) return reply.error();
  ui::print_header("🗄️  Schema: " + ui::service_text(reply->schema.name) + " (v" +
                   std::to_string(reply->schema.version) + ")");
  for (const TableStructure& table : reply->tables) ui::write_out(table_block(table));
  return {};
}

}  // namespace database
