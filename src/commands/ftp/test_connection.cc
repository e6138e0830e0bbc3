#include "commands/ftp/test_connection.h"

#include <string>

#include "api/client/api_client.h"
#include "commands/ftp/deployment.h"
#include "commands/ftp/ftp_connection.h"
#include "commands/ftp/sftp_connection.h"
#include "commands/handlers.h"
#include "ui/output.h"
#include "ui/service_text.h"
#include "ui/spinner.h"
#include "ui/status.h"

// The `ftp-test` command: the project's deployment settings, then a connection made with
// them up to the login and a look at the base directory, with no file sent.
namespace ftp {
namespace {

// The directory that the tests change into or look at: set, and not the root.
bool probes_directory(const FtpSettings& settings) {
  // The presence check comes first because the value is read right after it; callers rely on a
  // true result to dereference the directory themselves.
  return settings.ftp_directory && base_is_set(*settings.ftp_directory);
}

std::string settings_lines(const FtpSettings& s) {
  std::string lines = "  Type:     " + shown_kind(s) + "\n";
  lines += "  Host:     " + shown_host(s) + "\n";
  lines += "  Port:     " + std::to_string(port(s)) + "\n";
  lines += "  Username: " + ui::service_text(s.ftp_username.value_or("unknown")) + "\n";
  // The condition is looser than the one for probing: a directory of "/" is listed here although
  // the tests do not look at it.
  if (s.ftp_directory && !s.ftp_directory->empty()) {
    lines += "  Directory: " + ui::service_text(*s.ftp_directory) + "\n";
  }
  // These two settings are shown for FTP kinds only. When absent, passive mode reads "Yes" and
  // SSL/TLS reads "No".
  if (!is_sftp(s)) {
    lines += std::string("  Passive:  ") + (s.ftp_passive.value_or(true) ? "Yes" : "No") + "\n";
    lines += std::string("  SSL/TLS:  ") + (s.ftp_ssl.value_or(false) ? "Yes" : "No") + "\n";
  }
  return lines + "\n";
}

}  // namespace

Status test_via_sftp(const FtpSettings& settings) {
  Result<SftpConnection> connection = connect_sftp(settings);
  if (!connection.ok()) return connection.error();
  if (probes_directory(settings)) {
    const std::string& dir = *settings.ftp_directory;
    Fallible<> seen = connection->sftp().stat(dir);
    if (!seen.ok()) {
      return step_error("Cannot access directory '" + dir + "': " + seen.error().text);
    }
    ui::print_info("Remote directory: " + ui::service_text(dir));
  }
  return {};
}

Status test_via_ftp(const FtpSettings& settings) {
  Result<Login> login = login_fields(settings);
  if (!login.ok()) return login.error();
  if (settings.ftp_ssl.value_or(false)) {
    ui::print_warning(
        "FTPS (FTP over SSL) is not supported. Consider using SFTP for secure connections.");
  }
  Result<ftpc::Client> client = connect_ftp(*login);
  if (!client.ok()) return client.error();
  if (probes_directory(settings)) {
    const std::string& dir = *settings.ftp_directory;
    Fallible<> entered = client->cwd(dir);
    if (!entered.ok()) {
      return step_error("Cannot access directory '" + dir + "': " + entered.error().text);
    }
  }
  Fallible<std::string> here = client->pwd();
  if (!here.ok()) return step_error("PWD command failed: " + here.error().text);
  ui::print_info("Remote directory: " + ui::service_text(*here));
  client->quit();
  return {};
}

Status test_connection(const Commands::FtpTest& command, const Config& config) {
  Result<ApiClient> client = ApiClient::authenticated(config);
  if (!client.ok()) return client.error();
  ui::print_header("🔌 FTP/SSH Connection Test");
  ui::write_out("  Project ID: " + std::to_string(command.project_id) + "\n\n");
  ui::Spinner loading = ui::create_spinner("Loading FTP/SSH settings...");
  Result<FtpSettings> settings = client->get_ftp_settings(command.project_id);
  if (!settings.ok()) return settings.error();
  loading.clear();
  if (!credentials_present(*settings)) return {};
  ui::write_out(settings_lines(*settings));
  ui::Spinner connecting = ui::create_spinner("Connecting to " + shown_host(*settings) + ":" +
                                              std::to_string(port(*settings)) + "...");
  Status tested = is_sftp(*settings) ? test_via_sftp(*settings) : test_via_ftp(*settings);
  connecting.clear();
  if (tested.ok()) {
    ui::print_success("✅ " + shown_kind(*settings) + " connection successful!");
  } else {
    ui::print_error("Connection failed: " + tested.error().message());
  }
  return {};
}

}  // namespace ftp
