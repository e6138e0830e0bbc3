#pragma once

#include <cstdint>
#include <string>

#include "api/models/models.h"

namespace generate {

// Where the deployment settings send the files, as the settings lines name it.
struct Destination {
  std::string kind;         // deployment_type, else "ftp"; as sent
  std::string host;         // ftp_host, else "unknown"
  std::uint16_t port = 21;  // ftp_port, else 22 for "sftp" and 21 for anything else
  bool sftp = false;        // the kind is exactly "sftp"
};

Destination destination_of(const FtpSettings& settings);

// The kind in upper case ("SFTP"), ready for the terminal like any service text.
std::string shown_kind(const Destination& destination);

// "SFTP → host:22".
std::string describe(const Destination& destination);

}  // namespace generate
