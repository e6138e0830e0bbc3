#include "commands/generate/upload.h"

namespace generate {

// The FTP and SFTP clients are not part of this build yet.
Result<UploadTotals> upload_archive(const FtpSettings&, const std::string&) {
  return CliError::Ftp("upload is not available in this build");
}

}  // namespace generate
