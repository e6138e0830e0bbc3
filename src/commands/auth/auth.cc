/*
 * Carries out the sign-in commands: login, showing the current user, and logout. Login collects
 * the credentials, sends them to the service and stores the returned token, its expiry and the
 * email in the shared Config, which is then saved. Logout clears the same three fields and saves
 * again. Text that came from the service passes through ui::service_text before it is printed.
 */
#include "commands/auth/auth.h"

#include <string>
#include <type_traits>
#include <variant>

#include "api/client/api_client.h"
#include "commands/handlers.h"
#include "commands/prompt_error.h"
#include "ui/output.h"
#include "ui/prompt.h"
#include "ui/service_text.h"
#include "ui/spinner.h"
#include "ui/status.h"

namespace auth {
namespace {

// A given email is used as it stands, without a prompt. password_given does not affect the answer,
// only which options the error names.
Result<std::string> email_or_ask(const std::optional<std::string>& given, bool password_given) {
  if (given) return *given;
  // Without a terminal neither can be asked, so name every option still needed.
  std::string_view options = password_given ? "--email" : "--email and --password";
  return commands::answer_or_error(ui::prompt_text("Email", false), {"email", options});
}

// Asked after the email is settled, so the error needs to name only its own option.
Result<std::string> password_or_ask(const std::optional<std::string>& given) {
  if (given) return *given;
  return commands::answer_or_error(ui::prompt_password("Password"), {"password", "--password"});
}

// Keeps the new sign-in and tells the user where it went.
Status remember(const AuthResponse& reply, Config& config) {
  // The caller must have checked that the reply holds both a token and a user, since both are
  // dereferenced here. logout() resets these same fields, so a field added here needs a reset
  // there.
  config.access_token = reply.token->access_token;
  config.token_expires_at = reply.token->expires_at;
  config.user_email = reply.user->email;
  BRIVOLT_TRY(config::save_config(config));
  ui::print_success("Logged in as " + ui::service_text(reply.user->name) + " (" +
                    ui::service_text(reply.user->email) + ")");
  // The path is optional, and without one the line is left out.
  if (std::optional<std::string> path = config::config_path())
    ui::print_info("Config saved to: " + *path);
  ui::write_out("\n");
  return {};
}

}  // namespace

Status login(const std::optional<std::string>& email, const std::optional<std::string>& password,
             Config& config) {
  ui::print_header("🔐 Login to Brivolt");
  // Both answers are collected before the spinner starts and before a client is created, so a
  // failed prompt returns without contacting the service.
  Result<std::string> address = email_or_ask(email, password.has_value());
  if (!address.ok()) return address.error();
  Result<std::string> secret = password_or_ask(password);
  if (!secret.ok()) return secret.error();
  ui::Spinner spinner = ui::create_spinner("Authenticating...");
  Result<ApiClient> client = ApiClient::create(config);
  if (!client.ok()) return client.error();
  Result<AuthResponse> reply = client->login(*address, *secret);
  if (!reply.ok()) return reply.error();
  // Cleared before any result is printed, so that the messages do not share the line with the
  // spinner.
  spinner.clear();
  if (!reply->success) {
    ui::print_error(reply->message ? ui::service_text(*reply->message) : "Login failed");
    return {};
  }
  // Guards remember(), which reads both without checking.
  if (!reply->token || !reply->user) return {};
  return remember(*reply, config);
}

Status whoami(const Config& config) {
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  Result<AuthResponse> reply = client->whoami();
  if (!reply.ok()) return reply.error();
  if (!reply->user) return {};
  const UserData& user = *reply->user;
  ui::print_header("👤 Current User");
  std::string lines = "  Name:  " + ui::service_text(user.name) +
                      "\n  Email: " + ui::service_text(user.email) +
                      "\n  ID:    " + std::to_string(user.id) + "\n";
  // The expiry is kept as the service sent it at login.
  if (config.token_expires_at)
    lines += "  Token expires: " + ui::service_text(*config.token_expires_at) + "\n";
  // The lines are gathered first and written in one call, with the expiry line present only when
  // the config has one.
  ui::write_out(lines);
  return {};
}

Status logout(Config& config) {
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  ui::Spinner spinner = ui::create_spinner("Logging out...");
  // Whatever the service says, the local sign-out goes on.
  (void)client->logout();
  spinner.clear();
  // Undoes what remember() stored, and the save that follows carries the sign-out over to the
  // file.
  config.access_token.reset();
  config.token_expires_at.reset();
  config.user_email.reset();
  BRIVOLT_TRY(config::save_config(config));
  ui::print_success("Logged out successfully");
  return {};
}

Status handle(const AuthCommands::Value& command, Config& config) {
  return std::visit(
      [&config](const auto& sub) -> Status {
        using T = std::decay_t<decltype(sub)>;
        if constexpr (std::is_same_v<T, AuthCommands::Login>) {
          return login(sub.email, sub.password, config);
        } else if constexpr (std::is_same_v<T, AuthCommands::Whoami>) {
          return whoami(config);
        } else {
          // The last branch takes whatever is not Login or Whoami. A new subcommand needs its own
          // branch above, or it would compile and log the user out.
          return logout(config);
        }
      },
      command);
}

}  // namespace auth
