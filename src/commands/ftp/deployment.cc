/*
 * Derives what a deployment needs from a project's FTP settings: kind, port, login, display texts
 * and base folder. The functions keep no state and build on kind(), which falls back to "ftp", so
 * labels, ports and messages agree.
 */
#include "commands/ftp/deployment.h"

#include "platform/upper.h"
#include "ui/service_text.h"
#include "ui/status.h"

namespace ftp {

std::string kind(const FtpSettings& settings) {
  return settings.deployment_type.value_or("ftp");
}

// The match is exact: any other kind gets the FTP label and default port.
bool is_sftp(const FtpSettings& settings) {
  return kind(settings) == "sftp";
}

std::string shown_kind(const FtpSettings& settings) {
  return ui::service_text(unicode::to_upper(kind(settings)));
}

std::string shown_host(const FtpSettings& settings) {
  return ui::service_text(settings.ftp_host.value_or("unknown"));
}

std::uint16_t port(const FtpSettings& settings) {
  if (settings.ftp_port) return *settings.ftp_port;
  return is_sftp(settings) ? 22 : 21;
}

// Fields are checked in the order host, username, password, and the first one absent is reported.
Result<Login> login_fields(const FtpSettings& s) {
  std::string label = is_sftp(s) ? "SFTP" : "FTP";
  if (!s.ftp_host) return step_error(label + " host not configured");
  if (!s.ftp_username) return step_error(label + " username not configured");
  if (!s.ftp_password) return step_error(label + " password not configured");
  return Login{*s.ftp_host, port(s), *s.ftp_username, *s.ftp_password};
}

// Prints the explanation itself, so a caller given false need not add one.
bool credentials_present(const FtpSettings& settings) {
  if (settings.has_credentials) return true;
  ui::print_error("No FTP/SSH credentials configured for this project.");
  ui::print_info("Please configure FTP/SSH settings in the project settings panel.");
  return false;
}

std::string shown_destination(const FtpSettings& settings) {
  return shown_kind(settings) + " → " + shown_host(settings) + ":" + std::to_string(port(settings));
}

bool base_is_set(std::string_view base) {
  return !base.empty() && base != "/";
}

// Drops trailing slashes only: "/var/www//" gives "/var/www", and "/" gives an empty stem. The
// result points into `base` and must not outlive it.
std::string_view base_stem(std::string_view base) {
  std::size_t end = base.find_last_not_of('/');
  return base.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

CliError step_error(const std::string& text) {
  return CliError::Ftp(ui::service_text(text));
}

}  // namespace ftp
