#include "commands/ftp/archive_files.h"
#include "commands/ftp/deployment.h"
#include "commands/ftp/remote_paths.h"
#include "commands/ftp/sftp_connection.h"
#include "commands/ftp/upload.h"

namespace ftp {
namespace {

constexpr long kFolderMode = 0755;
constexpr long kFileMode = 0644;

// Each file is sent whole, and closed, before the next entry's folders are looked at.
class SftpSink final : public FileSink {
 public:
  SftpSink(ssh::Sftp& sftp, std::string base) : sftp_(sftp), base_(std::move(base)) {}

  // Every folder above the file is looked at, also when an earlier file made it.
  Status make_folders(const std::string& name) override {
    for (const std::string& folder : sftp_folders(sftp_file_path(base_, name))) {
      if (sftp_.stat(folder).ok()) continue;
      Fallible<> made = sftp_.mkdir(folder, kFolderMode);
      if (!made.ok()) {
        return step_error("Cannot create directory '" + folder + "': " + made.error().text);
      }
    }
    return {};
  }

  Status send(const std::string& name, std::string data, const Sent& sent) override {
    const std::string path = sftp_file_path(base_, name);
    Fallible<ssh::Sftp::File> file = sftp_.create(path, kFileMode);
    if (!file.ok()) return step_error("Failed to create '" + path + "': " + file.error().text);
    Fallible<> written = file->write(data);
    if (written.ok()) written = file->close();
    if (!written.ok()) return step_error("Failed to write '" + path + "': " + written.error().text);
    sent(name, data.size());
    return {};
  }

 private:
  ssh::Sftp& sftp_;
  std::string base_;
};

}  // namespace

Result<UploadCounts> upload_via_sftp(const FtpSettings& settings, std::string_view archive) {
  Result<SftpConnection> connection = connect_sftp(settings);
  if (!connection.ok()) return connection.error();
  SftpSink sink(connection->sftp(), settings.ftp_directory.value_or("/"));
  return send_archive(archive, sink);
}

}  // namespace ftp
