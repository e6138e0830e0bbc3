/*
 * Warns about the deletion, asks for confirmation, and after a yes gets an authenticated client
 * and sends the request.
 */
#include <string>

#include "api/client/api_client.h"
#include "commands/confirm.h"
#include "commands/project/project.h"
#include "commands/with_spinner.h"
#include "ui/output.h"
#include "ui/status.h"

namespace project {

Status delete_(std::uint64_t id, const Config& config) {
  ui::print_error("⚠️  WARNING: This will PERMANENTLY delete project ID " + std::to_string(id));
  ui::write_out(
      "   All databases, schemas, templates and settings will be removed!\n"
      "   This action CANNOT be undone!\n\n");
  // Declining returns success, so a cancelled deletion is not an error, and no request has been
  // made by then.
  if (!commands::confirm_deletion()) {
    ui::print_error("Delete cancelled");
    return {};
  }
  // Only now: a user who is not signed in is told so after answering.
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  // The reply's contents are not examined; an ok result is enough to report the deletion.
  Result<json::Value> reply =
      commands::with_spinner("Deleting project...", [&] { return client->delete_project(id); });
  if (!reply.ok()) return reply.error();
  ui::print_success("✓ Project ID " + std::to_string(id) + " deleted successfully");
  return {};
}

}  // namespace project
