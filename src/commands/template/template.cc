/*
 * Carries out the `template` commands. handle picks a function by the type of the parsed command;
 * list and show fetch data and leave the printing to view.h, while link and unlink both go through
 * attach with a different Attachment. All of them get an authenticated client first, then start a
 * spinner, make the request, and clear the spinner before printing the outcome.
 */
#include "commands/template/template.h"

#include <string_view>
#include <type_traits>
#include <variant>

#include "api/client/api_client.h"
#include "commands/handlers.h"
#include "commands/template/view.h"
#include "ui/service_text.h"
#include "ui/spinner.h"
#include "ui/status.h"

namespace template_ {
namespace {

// Link and unlink differ only in their request and their words.
struct Attachment {
  std::string_view spinner;
  // A pointer to the ApiClient member that makes the request. Both ids have the same type, so the
  // compiler will not notice if they are swapped.
  Result<ApiResponse> (ApiClient::*request)(std::uint64_t template_id, std::uint64_t project_id);
  std::string_view done;
  std::string_view failed;
};

// The fields are filled by position: spinner text, request, success words, refusal words.
constexpr Attachment kLink{"Linking template to project...", &ApiClient::link_template,
                           "Template linked successfully", "Failed to link template"};
constexpr Attachment kUnlink{"Unlinking template from project...", &ApiClient::unlink_template,
                             "Template unlinked successfully", "Failed to unlink template"};

// A refusal shows the service's message, or our own words; its `error` is never shown.
void report(const ApiResponse& reply, const Attachment& words) {
  if (reply.success) {
    ui::print_success(words.done);
  } else {
    // A refusal without a message falls back to `failed`, for example "Failed to link template".
    ui::print_error(reply.message ? ui::service_text(*reply.message) : std::string(words.failed));
  }
}

Status attach(const Attachment& words, std::uint64_t template_id, std::uint64_t project_id,
              const Config& config) {
  // Comes before the spinner, so a user who is not signed in gets the error without one starting.
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  ui::Spinner spinner = ui::create_spinner(words.spinner);
  // The outer parentheses are needed because a call binds tighter than `.*`; `words.request` needs
  // none, as `.` binds tighter still.
  Result<ApiResponse> reply = ((*client).*words.request)(template_id, project_id);
  // Covers a request that failed as a whole. A reply that arrived with `success` false goes on to
  // report.
  if (!reply.ok()) return reply.error();
  // Cleared before report prints, so that the spinner's text and the message do not mix.
  spinner.clear();
  report(*reply, words);
  return {};
}

}  // namespace

Status list(const Config& config) {
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  ui::Spinner spinner = ui::create_spinner("Loading templates...");
  Result<TemplateListResponse> reply = client->get_templates();
  if (!reply.ok()) return reply.error();
  spinner.clear();
  print_list(*reply);
  return {};
}

Status show(std::uint64_t id, const Config& config) {
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  ui::Spinner spinner = ui::create_spinner("Loading template...");
  Result<TemplateDetailResponse> reply = client->get_template(id);
  if (!reply.ok()) return reply.error();
  spinner.clear();
  // The printing reads from `reply`, which lives until the function returns.
  print_detail(reply->template_);
  return {};
}

Status link(std::uint64_t template_id, std::uint64_t project_id, const Config& config) {
  return attach(kLink, template_id, project_id, config);
}

Status unlink(std::uint64_t template_id, std::uint64_t project_id, const Config& config) {
  return attach(kUnlink, template_id, project_id, config);
}

Status handle(const TemplateCommands::Value& command, const Config& config) {
  return std::visit(
      [&config](const auto& sub) -> Status {
        using T = std::decay_t<decltype(sub)>;
        if constexpr (std::is_same_v<T, TemplateCommands::List>) {
          return list(config);
        } else if constexpr (std::is_same_v<T, TemplateCommands::Show>) {
          return show(sub.id, config);
        } else if constexpr (std::is_same_v<T, TemplateCommands::Link>) {
          return link(sub.template_id, sub.project_id, config);
        } else {
          // The last branch is untested: any type other than List, Show and Link is treated as an
          // unlink.
          return unlink(sub.template_id, sub.project_id, config);
        }
      },
      command);
}

}  // namespace template_
