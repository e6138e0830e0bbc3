#pragma once

#include <cstdint>
#include <string>

#include "api/models/models.h"
#include "error/result.h"
#include "platform/ftp/client.h"

namespace ftp {

// What the FTP connection needs from the settings.
struct FtpLogin {
  std::string host;
  std::uint16_t port = 21;
  std::string user;
  std::string password;
};

// Host, port (21 by default), user name and password; a missing one is reported before any
// connection is made.
Result<FtpLogin> ftp_login_fields(const FtpSettings& settings);

// Connects, reads the greeting, logs in and selects the image type. Each failure is
// CliError::Ftp with the text of its step.
Result<ftpc::Client> connect_ftp(const FtpLogin& login);

}  // namespace ftp
