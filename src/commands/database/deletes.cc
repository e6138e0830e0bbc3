/*
 * Deletes a schema or one of its versions, in both cases only after confirmed has shown the
 * warning and got a yes. A schema goes straight from the question to the request. A version is
 * first turned into a VersionTarget and looked up in the schema's version list, and only a match
 * leads on to the question. A declined question, a missing option, a failed lookup and a version
 * not found print their own message and return success; a client that cannot be made or a failed
 * delete request returns its error.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "api/client/api_client.h"
#include "commands/confirm.h"
#include "commands/database/database.h"
#include "commands/database/with_spinner.h"
#include "ui/output.h"
#include "ui/service_text.h"
#include "ui/status.h"

namespace database {
namespace {

// The version to delete: `path` names it in the request, `label` in the messages.
struct VersionTarget {
  std::string path;
  std::string label;
  std::optional<std::uint64_t> id;
  // Counts only while `id` is empty; matches ignores it otherwise.
  std::uint32_t number = 0;

  // The id decides when it was given, else the version number.
  bool matches(const VersionInfo& v) const { return id ? v.id == *id : v.version_number == number; }
};

std::optional<VersionTarget> version_target(const DatabaseCommands::DeleteVersion& command) {
  // The id wins when both options are given. A version_id of 42 gives the path "42" and the label
  // "version ID 42"; a version_no of 3 alone gives "v3" and "version number 3". The "v" keeps the
  // two kinds of number apart in the request.
  if (command.version_id) {
    std::string id = std::to_string(*command.version_id);
    return VersionTarget{id, "version ID " + id, command.version_id, 0};
  }
  if (!command.version_no) return std::nullopt;
  std::string number = std::to_string(*command.version_no);
  return VersionTarget{"v" + number, "version number " + number, std::nullopt, *command.version_no};
}

void print_not_found(const VersionTarget& target, const SchemaVersionListResponse& reply,
                     std::uint64_t schema_id) {
  ui::print_error("❌ Version not found: " + target.label);
  std::string lines =
      "\n💡 Available versions for schema '" + ui::service_text(reply.schema.name) + "':\n";
  for (const VersionInfo& v : reply.versions) {
    lines += "   • Version ID: " + std::to_string(v.id) +
             ", Version No: " + std::to_string(v.version_number) +
             ", Tables: " + std::to_string(v.tables_count) + "\n";
  }
  lines += "\n💡 Tip: Use 'database versions --schema-id " + std::to_string(schema_id) +
           "' to see all versions\n";
  ui::write_out(lines);
}

// The warning, the lines under it and the question; false unless the user said yes.
bool confirmed(const std::string& what, const char* removed) {
  ui::print_error("⚠️  WARNING: This will PERMANENTLY delete " + what);
  ui::write_out(std::string("   All tables, ") + removed + " will be removed!\n" +
                "   This action CANNOT be undone!\n\n");
  if (commands::confirm_deletion()) return true;
  ui::print_error("Delete cancelled");
  return false;
}

Status delete_found(ApiClient& client, std::uint64_t schema_id, const VersionTarget& target) {
  if (!confirmed(target.label, "fields, and constraints in this version")) return {};
  Result<json::Value> reply = with_spinner("Deleting schema version...", [&] {
    return client.delete_schema_version(schema_id, target.path);
  });
  if (!reply.ok()) return reply.error();
  ui::print_success("✓ Schema " + target.label + " deleted successfully");
  return {};
}

// The schema's versions, or nothing once the failure to get them has been reported.
std::optional<SchemaVersionListResponse> checked_versions(ApiClient& client,
                                                          std::uint64_t schema_id) {
  ui::Spinner spinner = ui::create_spinner("Checking version...");
  Result<SchemaVersionListResponse> reply = client.get_schema_versions(schema_id);
  spinner.clear();  // also on a failure, which ends the command here
  if (!reply.ok()) {
    ui::print_error("Failed to check version: " + reply.error().message());
    return std::nullopt;
  }
  return std::move(reply).value();
}

}  // namespace

Status delete_schema(std::uint64_t schema_id, const Config& config) {
  std::string id = std::to_string(schema_id);
  // The question comes before the client is made, so a user who is not signed in is asked too, and
  // a no ends the command before any request.
  if (!confirmed("schema ID " + id, "fields, constraints and versions")) return {};
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  Result<json::Value> reply =
      with_spinner("Deleting schema...", [&] { return client->delete_schema(schema_id); });
  if (!reply.ok()) return reply.error();
  ui::print_success("✓ Schema ID " + id + " deleted successfully");
  return {};
}

Status delete_version(const DatabaseCommands::DeleteVersion& command, const Config& config) {
  std::optional<VersionTarget> target = version_target(command);
  // Checked before the client is made, so a command with neither option fails the same way for a
  // user who is not signed in.
  if (!target) {
    ui::print_error("Error: Must provide either --version-id or --version-no");
    return {};
  }
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  std::optional<SchemaVersionListResponse> reply = checked_versions(*client, command.schema_id);
  if (!reply) return {};
  // Looking the version up first stops a wrong id or number before the question, with the list of
  // existing versions at hand for print_not_found.
  auto found = std::find_if(reply->versions.begin(), reply->versions.end(),
                            [&](const VersionInfo& v) { return target->matches(v); });
  if (found == reply->versions.end()) {
    print_not_found(*target, *reply, command.schema_id);
    return {};
  }
  // The match only proves that the version exists. The request is built from what the user gave,
  // so version number 3 goes out as "v3" and not as the id of the entry found.
  return delete_found(*client, command.schema_id, *target);
}

}  // namespace database
