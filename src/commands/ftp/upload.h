#pragma once

#include <cstdint>
#include <string_view>

#include "api/models/models.h"
#include "error/result.h"

// The upload of a generated archive, held in memory, to the project's own server: every
// file below the base directory of the settings, its folders made as needed, one line
// "  📤 {name}" per file sent. Directory entries and names that would leave the base are
// skipped and not counted. Every failure is CliError::Ftp naming its step; what was sent
// before it stays on the server.
namespace ftp {

struct UploadCounts {
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;  // the uncompressed lengths of the files sent
};

Result<UploadCounts> upload_via_sftp(const FtpSettings& settings, std::string_view archive);
Result<UploadCounts> upload_via_ftp(const FtpSettings& settings, std::string_view archive);

// The upload the settings ask for: SFTP when their kind is exactly "sftp", else FTP.
Result<UploadCounts> upload(const FtpSettings& settings, std::string_view archive);

}  // namespace ftp
