/*
 * Settles a name and a description, from the arguments or by prompting, and then makes one create
 * request. Nothing is sent and no client is made until both are known, so a missing sign-in only
 * comes to light after the questions. Each step hands its error straight back to the caller.
 */
#include <optional>
#include <string>

#include "api/client/api_client.h"
#include "commands/description.h"
#include "commands/project/name_rule.h"
#include "commands/project/project.h"
#include "commands/prompt_error.h"
#include "commands/with_spinner.h"
#include "ui/prompt.h"
#include "ui/service_text.h"
#include "ui/status.h"

namespace project {
namespace {

constexpr const char* kNameRefused =
    "❌ Project name must contain only lowercase letters, numbers, and underscores";

// Asks until a name passes the rule; only a failed prompt ends the loop otherwise.
Result<std::string> ask_name() {
  for (;;) {
    Result<std::string> name = commands::answer_or_error(
        ui::prompt_text("Project name (lowercase, numbers, underscores only)", false),
        {"project name", "--name"});
    // The order of the tests matters: a failed prompt holds no name to check, so it is returned as
    // it is. An empty answer that reaches this point passes the rule and is not asked for again.
    if (!name.ok() || is_valid_name(*name)) return name;
    ui::print_error(kNameRefused);
  }
}

// The request, once name and description are settled.
Status send(const std::string& name, const std::optional<std::string>& description,
            const Config& config) {
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  Result<ProjectCreateResponse> reply = commands::with_spinner(
      "Creating project...", [&] { return client->create_project(name, description); });
  if (!reply.ok()) return reply.error();
  // The service's own name and id, which may differ from what was typed.
  ui::print_success("✓ Project '" + ui::service_text(reply->project.name) +
                    "' created with ID: " + std::to_string(reply->project.id));
  return {};
}

}  // namespace

Status create(const std::optional<std::string>& name, const std::optional<std::string>& description,
              const Config& config) {
  ui::print_header("📁 Create New Project");
  // A bad name from the caller is not replaced by a prompt. The empty Status is the same as after
  // a creation, so the caller sees no error, only the printed line.
  if (name && !is_valid_name(*name)) {
    ui::print_error(kNameRefused);
    return {};
  }
  Result<std::string> chosen = name ? Result<std::string>(*name) : ask_name();
  if (!chosen.ok()) return chosen.error();
  Result<std::optional<std::string>> text = commands::description_or_ask(description);
  if (!text.ok()) return text.error();
  return send(*chosen, *text, config);
}

}  // namespace project
