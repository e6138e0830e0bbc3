#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "commands/ftp/upload.h"
#include "error/result.h"

namespace ftp {

// Where an upload puts the files of the archive, one at a time in archive order.
class FileSink {
 public:
  // Told of each file once it has arrived whole.
  using Sent = std::function<void(const std::string& name, std::uint64_t bytes)>;

  virtual ~FileSink() = default;
  // Makes sure the folders that the entry goes into exist on the server.
  virtual Status make_folders(const std::string& name) = 0;
  // Sends the file whole, then calls `sent`.
  virtual Status send(const std::string& name, std::string data, const Sent& sent) = 0;
};

// Opens the archive and, entry by entry in archive order, makes each file's folders, reads
// its data whole and sends it, then shows its name. Directory entries and names that fail
// the enclosed-name rule are skipped; the first failure ends it all.
Result<UploadCounts> send_archive(std::string_view archive, FileSink& sink);

}  // namespace ftp
