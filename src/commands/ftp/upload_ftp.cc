#include "commands/ftp/archive_files.h"
#include "commands/ftp/deployment.h"
#include "commands/ftp/ftp_connection.h"
#include "commands/ftp/remote_paths.h"
#include "commands/ftp/upload.h"

namespace ftp {
namespace {

class FtpSink final : public FileSink {
 public:
  FtpSink(ftpc::Client& client, std::string base) : client_(client), base_(std::move(base)) {}

  // Every prefix is entered, also when an earlier file made it; one that cannot be entered
  // is made. The session goes back to the root after.
  Status make_folders(const std::string& name) override {
    std::vector<std::string> prefixes = ftp_folder_prefixes(base_, name);
    if (prefixes.empty()) return {};
    for (const std::string& prefix : prefixes) {
      if (client_.cwd(prefix).ok()) continue;
      Fallible<> made = client_.mkd(prefix);
      if (!made.ok()) {
        return step_error("Cannot create directory '" + prefix + "': " + made.error().text);
      }
    }
    (void)client_.cwd("/");
    return {};
  }

  Status send(const std::string& name, std::string data, const Sent& sent) override {
    Fallible<> stored = client_.store(ftp_store_path(base_, name), data);
    if (!stored.ok()) return step_error("Failed to upload '" + name + "': " + stored.error().text);
    sent(name, data.size());
    return {};
  }

 private:
  // Held by reference: the client must outlive the sink, as it does in upload_via_ftp.
  ftpc::Client& client_;
  std::string base_;
};

}  // namespace

Result<UploadCounts> upload_via_ftp(const FtpSettings& settings, std::string_view archive) {
  const std::string base = settings.ftp_directory.value_or("/");
  Result<Login> login = login_fields(settings);
  if (!login.ok()) return login.error();
  Result<ftpc::Client> client = connect_ftp(*login);
  if (!client.ok()) return client.error();
  if (base_is_set(base)) {
    Fallible<> entered = client->cwd(base);
    if (!entered.ok()) {
      return step_error("Cannot access directory '" + base + "': " + entered.error().text);
    }
    (void)client->cwd("/");
  }
  FtpSink sink(*client, base);
  Result<UploadCounts> counts = send_archive(archive, sink);
  // After a failure the connection is only closed.
  if (counts.ok()) client->quit();
  return counts;
}

}  // namespace ftp
