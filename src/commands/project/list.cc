#include <string>
#include <utility>
#include <vector>

#include "api/client/api_client.h"
#include "commands/project/project.h"
#include "ui/service_text.h"
#include "ui/spinner.h"
#include "ui/status.h"
#include "ui/table.h"

namespace project {
namespace {

// One table row per project. Each project's texts are released as its row is made, so the
// list and the table are not both held in full.
std::vector<ui::TableRow> table_rows(std::vector<Project>& projects) {
  std::vector<ui::TableRow> rows;
  rows.reserve(projects.size());
  for (Project& p : projects) {
    Project done = std::move(p);
    rows.push_back({std::to_string(done.id), ui::service_text(done.name),
                    ui::service_text(done.access_type), std::to_string(done.counts.databases),
                    std::to_string(done.counts.templates),
                    done.description ? ui::service_text(*done.description) : "-"});
  }
  return rows;
}

}  // namespace

Status list(const Config& config) {
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  ui::Spinner spinner = ui::create_spinner("Loading projects...");
  Result<ProjectListResponse> reply = client->get_projects();
  if (!reply.ok()) return reply.error();
  spinner.clear();
  if (reply->projects.empty()) {
    ui::print_warning("No projects found");
    return {};
  }
  ui::print_header("📁 Projects (" + std::to_string(reply->total) + ")");
  ui::print_table({"ID", "Name", "Access", "DBs", "Templates", "Description"},
                  table_rows(reply->projects));
  return {};
}

}  // namespace project
