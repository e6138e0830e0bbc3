#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/client/api_client.h"
#include "commands/project/project.h"
#include "commands/with_spinner.h"
#include "ui/service_text.h"
#include "ui/status.h"
#include "ui/table.h"

namespace project {
namespace {

// The decimal text of `value`, in `digits`, which holds it until the next number.
std::string_view decimal(std::uint64_t value, std::string& digits) {
  digits.resize(20);
  auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  return std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()));
}

// The table's columns, in order: the heading and the cell of a project.
struct Column {
  const char* heading;
  std::string_view (*text)(const Project& p, std::string& digits);
};

constexpr Column kColumns[] = {
    {"ID", [](const Project& p, std::string& d) { return decimal(p.id, d); }},
    {"Name", [](const Project& p, std::string&) { return std::string_view(p.name); }},
    {"Access", [](const Project& p, std::string&) { return std::string_view(p.access_type); }},
    {"DBs", [](const Project& p, std::string& d) { return decimal(p.counts.databases, d); }},
    {"Templates", [](const Project& p, std::string& d) { return decimal(p.counts.templates, d); }},
    {"Description",
     [](const Project& p, std::string&) {
       return p.description ? std::string_view(*p.description) : std::string_view("-");
     }},
};

// The service's texts of every project, escaped where they stand, so that the table reads
// its cells straight from the records: a list can be long, and copying it into rows would
// cost more than drawing it.
void make_printable(std::vector<Project>& projects) {
  for (Project& p : projects) {
    p.name = ui::service_text(p.name);
    p.access_type = ui::service_text(p.access_type);
    if (p.description) *p.description = ui::service_text(*p.description);
  }
}

void print_projects(std::vector<Project>& projects) {
  make_printable(projects);
  std::vector<std::string> headings;
  for (const Column& c : kColumns) headings.push_back(c.heading);
  std::string digits;
  ui::print_table(headings, projects.size(), [&](std::size_t row, std::size_t column) {
    return kColumns[column].text(projects[row], digits);
  });
}

}  // namespace

Status list(const Config& config) {
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  Result<ProjectListResponse> reply =
      commands::with_spinner("Loading projects...", [&] { return client->get_projects(); });
  if (!reply.ok()) return reply.error();
  if (reply->projects.empty()) {
    ui::print_warning("No projects found");
    return {};
  }
  ui::print_header("📁 Projects (" + std::to_string(reply->total) + ")");
  print_projects(reply->projects);
  return {};
}

}  // namespace project
