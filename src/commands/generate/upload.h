#pragma once

#include <cstdint>
#include <string>

#include "api/models/models.h"
#include "error/result.h"

namespace generate {

struct UploadTotals {
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
};

// Sends the archive's files to the server the settings name, over SFTP when the kind is
// "sftp", else FTP. Failures are CliError::Ftp.
Result<UploadTotals> upload_archive(const FtpSettings& settings, const std::string& archive);

}  // namespace generate
