/*
 * Fetches one project and prints it as a header and a block of text. show gets the reply first,
 * then joins the strings its helpers build, so no part of the project is printed when the request
 * fails. The names, descriptions and other texts from the service go through ui::service_text on
 * the way.
 */
#include <string>

#include "api/client/api_client.h"
#include "commands/project/project.h"
#include "commands/with_spinner.h"
#include "ui/output.h"
#include "ui/service_text.h"
#include "ui/status.h"

namespace project {
namespace {

std::string yes_no(bool value, const char* yes, const char* no) {
  return value ? yes : no;
}

// Each label fills 15 characters, the width of "  Description: ", so that the values line up; a
// new label should be padded to the same width.
std::string overview_lines(const ProjectDetail& p) {
  std::string out = "  ID:          " + std::to_string(p.id) + "\n";
  out += "  Name:        " + ui::service_text(p.name) + "\n";
  // A project without a description gets no line at all, not an empty one.
  if (p.description) out += "  Description: " + ui::service_text(*p.description) + "\n";
  out += "  Owner:       " + ui::service_text(p.owner.name) + " (" +
         ui::service_text(p.owner.email) + ")\n";
  out += "  Public:      " + yes_no(p.is_public, "Yes", "No") + "\n";
  out += "  Join Req:    " + yes_no(p.allow_join_requests, "Allowed", "Not Allowed") + "\n";
  return out;
}

// The counts in the order they are read out, not the order they arrive in.
std::string statistics_lines(const ProjectCounts& c) {
  return "\n  Statistics:\n"
         "    Schemas:    " +
         std::to_string(c.schemas) + "\n" + "    Databases:  " + std::to_string(c.databases) +
         "\n" + "    Templates:  " + std::to_string(c.templates) + "\n" +
         "    Teams:      " + std::to_string(c.teams) + "\n" +
         "    Members:    " + std::to_string(c.members) + "\n";
}

// No schemas means no heading either. The blank line before a section belongs to the section's own
// text, so leaving it out leaves no gap.
std::string schema_lines(const std::vector<ProjectSchema>& schemas) {
  if (schemas.empty()) return {};
  std::string out = "\n  Schemas:\n";
  for (const ProjectSchema& s : schemas)
    out += "    • " + ui::service_text(s.name) + " (ID: " + std::to_string(s.id) + ")\n";
  return out;
}

// Follows the same pattern as schema_lines, with the language added after the ID.
std::string template_lines(const std::vector<ProjectTemplate>& templates) {
  if (templates.empty()) return {};
  std::string out = "\n  Templates:\n";
  for (const ProjectTemplate& t : templates)
    out += "    • " + ui::service_text(t.name) + " (ID: " + std::to_string(t.id) + ", " +
           ui::service_text(t.language) + ")\n";
  return out;
}

}  // namespace

Status show(std::uint64_t id, const Config& config) {
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  Result<ProjectDetailResponse> reply =
      commands::with_spinner("Loading project...", [&] { return client->get_project(id); });
  if (!reply.ok()) return reply.error();
  // Refers into `reply`, which must stay alive until the text is written.
  const ProjectDetail& p = reply->project;
  ui::print_header("📁 Project: " + ui::service_text(p.name));
  ui::write_out(overview_lines(p) + statistics_lines(p.counts) + schema_lines(p.schemas) +
                template_lines(p.templates));
  return {};
}

}  // namespace project
