#pragma once

#include "api/models/models.h"
#include "error/result.h"

namespace ftp {

// The connection steps with the settings, then a look at the base directory when one is set
// (SFTP: its attributes; FTP: CWD, then PWD, whose answer is shown). Nothing is sent.
Status test_via_sftp(const FtpSettings& settings);
Status test_via_ftp(const FtpSettings& settings);

}  // namespace ftp
