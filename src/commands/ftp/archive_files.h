#pragma once

#include <string>
#include <string_view>

#include "commands/ftp/upload.h"
#include "error/result.h"

namespace ftp {

// Where an upload puts the files of the archive, one at a time.
class FileSink {
 public:
  virtual ~FileSink() = default;
  // Makes sure the folders that the entry goes into exist on the server.
  virtual Status make_folders(const std::string& name) = 0;
  virtual Status send(const std::string& name, const std::string& data) = 0;
};

// Opens the archive and, entry by entry in archive order, makes each file's folders, reads
// its data whole and sends it, then shows its name. Directory entries and names that fail
// the enclosed-name rule are skipped; the first failure ends it all.
Result<UploadCounts> send_archive(std::string_view archive, FileSink& sink);

}  // namespace ftp
