/*
 * Picks the SFTP or FTP uploader from the settings and returns its result unchanged.
 */
#include "commands/ftp/upload.h"

#include "commands/ftp/deployment.h"

namespace ftp {

Result<UploadCounts> upload(const FtpSettings& settings, std::string_view archive) {
  return is_sftp(settings) ? upload_via_sftp(settings, archive) : upload_via_ftp(settings, archive);
}

}  // namespace ftp
