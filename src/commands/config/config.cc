#include <type_traits>

#include "commands/handlers.h"
#include "ui/output.h"
#include "ui/service_text.h"
#include "ui/status.h"

// The `config` commands: show and change the stored configuration, never the service.
namespace config {
namespace {

void show(const Config& config) {
  ui::print_header("⚙️  Configuration");
  std::string out = "  API URL:     " + config.api_url + "\n";
  out += std::string("  Logged in:   ") + (config.access_token ? "Yes" : "No") + "\n";
  // Both came from the service at login and are shown as any other service text.
  if (config.user_email) out += "  User:        " + ui::service_text(*config.user_email) + "\n";
  if (config.token_expires_at) {
    out += "  Token expires: " + ui::service_text(*config.token_expires_at) + "\n";
  }
  if (std::optional<std::string> path = config_path()) out += "\n  Config file: " + *path + "\n";
  ui::write_out(out);
}

void path() {
  if (std::optional<std::string> path = config_path()) {
    ui::write_out(*path + "\n");
  } else {
    ui::write_err("Could not determine config path\n");
  }
}

// Saves `record`; on success prints what `on_success` says, else the failure.
template <class OnSuccess>
void save(const Config& record, OnSuccess on_success) {
  // The callback runs only after the record was stored, so a success line cannot appear for a
  // value that was not saved.
  Status saved = save_config(record);
  if (saved.ok()) {
    on_success();
  } else {
    ui::print_error("Failed to save config: " + saved.error().message());
  }
}

}  // namespace

Status handle(const ConfigCommands::Value& command, const Config& config) {
  if (std::holds_alternative<ConfigCommands::Show>(command)) {
    show(config);
  } else if (std::holds_alternative<ConfigCommands::Url>(command)) {
    ui::write_out(config.api_url + "\n");
  } else if (std::holds_alternative<ConfigCommands::Path>(command)) {
    path();
  } else if (auto* set_url = std::get_if<ConfigCommands::SetUrl>(&command)) {
    // Copying the whole record keeps the token, its expiry and the e-mail when only the URL
    // changes.
    Config changed = config;
    changed.api_url = set_url->url;
    save(changed, [&] { ui::print_success("API URL set to: " + set_url->url); });
  } else if (std::holds_alternative<ConfigCommands::Reset>(command)) {
    // Nothing from `config` is carried over here, unlike the copy made for a new URL.
    save(Config::defaults(), [] {
      ui::print_success("Config reset to defaults");
      ui::print_info("API URL: " + default_api_url());
    });
  }
  return {};
}

}  // namespace config
