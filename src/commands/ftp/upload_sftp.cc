#include "commands/ftp/archive_files.h"
#include "commands/ftp/deployment.h"
#include "commands/ftp/remote_paths.h"
#include "commands/ftp/sftp_connection.h"
#include "commands/ftp/upload.h"

namespace ftp {
namespace {

constexpr long kFolderMode = 0755;
constexpr long kFileMode = 0644;

// Each file is opened, written and closed while the folders of the next entry are looked
// at: those requests only read, so they may go ahead. Anything that changes the server (a
// folder made, the next file opened) waits until the file before has arrived whole.
class SftpSink final : public FileSink {
 public:
  SftpSink(ssh::Sftp& sftp, std::string base) : sftp_(sftp), base_(std::move(base)) {}

  // Every folder above the file is looked at, also when an earlier file made it.
  Status make_folders(const std::string& name) override {
    for (const std::string& folder : sftp_folders(sftp_file_path(base_, name))) {
      Outcome<> seen = sftp_.stat(folder, pending_.get());
      BRIVOLT_TRY(settle());
      if (seen.ok()) continue;
      BRIVOLT_TRY(finish());
      Outcome<> made = sftp_.mkdir(folder, kFolderMode);
      if (!made.ok()) {
        return step_error("Cannot create directory '" + folder + "': " + made.failure());
      }
    }
    return {};
  }

  Status send(const std::string& name, std::string data, const Sent& sent) override {
    BRIVOLT_TRY(finish());
    pending_ = sftp_.start_transfer(sftp_file_path(base_, name), std::move(data), kFileMode);
    pending_name_ = name;
    pending_sent_ = sent;
    return settle();
  }

  Status finish() override {
    if (pending_ == nullptr) return {};
    pending_->finish();
    return settle();
  }

 private:
  // Reports the file on its way once it has arrived or failed, and lets go of it.
  Status settle() {
    if (pending_ == nullptr || !(pending_->done() || pending_->failed())) return {};
    std::unique_ptr<ssh::Sftp::Transfer> transfer = std::move(pending_);
    if (transfer->failed()) return transfer_error(*transfer);
    pending_sent_(pending_name_, transfer->size());
    return {};
  }

  static CliError transfer_error(const ssh::Sftp::Transfer& t) {
    const char* step = t.failed_stage() == ssh::Sftp::Transfer::Stage::Open ? "Failed to create '"
                                                                            : "Failed to write '";
    return step_error(step + t.path() + "': " + t.failure());
  }

  ssh::Sftp& sftp_;
  std::string base_;
  std::unique_ptr<ssh::Sftp::Transfer> pending_;
  std::string pending_name_;
  Sent pending_sent_;
};

}  // namespace

Result<UploadCounts> upload_via_sftp(const FtpSettings& settings, std::string_view archive) {
  Result<SftpConnection> connection = connect_sftp(settings);
  if (!connection.ok()) return connection.error();
  SftpSink sink(connection->sftp(), settings.ftp_directory.value_or("/"));
  return send_archive(archive, sink);
}

}  // namespace ftp
