#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "api/models/models.h"
#include "error/result.h"

// What a project's deployment settings mean for the connection, read the same way by the
// upload and by the connection test.
namespace ftp {

// The kind of server: `deployment_type`, else "ftp".
std::string kind(const FtpSettings& settings);
// Only the exact kind "sftp" selects SFTP; every other kind is FTP.
bool is_sftp(const FtpSettings& settings);
// The kind as shown: upper-cased, safe for the terminal.
std::string shown_kind(const FtpSettings& settings);
// The host as shown: `ftp_host`, else "unknown".
std::string shown_host(const FtpSettings& settings);
// `ftp_port`, else 22 for SFTP and 21 for FTP.
std::uint16_t port(const FtpSettings& settings);
// Where the files go, as the settings lines show it: "SFTP → host:22".
std::string shown_destination(const FtpSettings& settings);

// What a connection logs in with.
struct Login {
  std::string host;
  std::uint16_t port = 21;
  std::string user;
  std::string password;
};

// Host, port (`port` above), user name and password; a missing one is reported ("SFTP host
// not configured", "FTP username not configured", ...) before any connection is made.
Result<Login> login_fields(const FtpSettings& settings);

// A base directory counts as set when it is neither empty nor exactly "/".
bool base_is_set(std::string_view base);
// The base without its trailing slashes, ready to have "/" and a path joined to it.
std::string_view base_stem(std::string_view base);

// Without credentials there is nothing to connect with: says so and what to do, and gives
// false; true when the settings have them.
bool credentials_present(const FtpSettings& settings);

// A failed step: CliError::Ftp with the step's text, in which the names, folders and server
// replies it carries are made safe for the terminal.
CliError step_error(const std::string& text);

}  // namespace ftp
