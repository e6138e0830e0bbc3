#include "platform/ssh/sftp.h"

#include <algorithm>
#include <iterator>

namespace ssh {
namespace {

// libssh2 cuts what one write is given into packets of 30,000 bytes and keeps them all in
// flight at once: handing it a dozen packets per call keeps the channel full, where small
// writes would wait for an acknowledgement each.
constexpr std::size_t kWriteChunk = 12 * 30000;

constexpr std::string_view kStatusNames[] = {
    "ok",
    "end of file",
    "no such file",
    "permission denied",
    "failure",
    "bad message",
    "no connection",
    "connection lost",
    "operation unsupported",
    "invalid handle",
    "no such path",
    "file already exists",
    "write protected",
    "no media",
    "no space on file system",
    "quota exceeded",
    "unknown principal",
    "lock conflict",
    "directory not empty",
    "not a directory",
    "invalid file name",
    "link loop",
};

unsigned int length_of(const std::string& path) {
  return static_cast<unsigned int>(path.size());
}

}  // namespace

std::string_view sftp_status_name(unsigned long code) {
  if (code < std::size(kStatusNames)) return kStatusNames[code];
  return "unknown status";
}

std::string SftpHandles::error_text() const {
  if (api->last_errno(session) != LIBSSH2_ERROR_SFTP_PROTOCOL) {
    return session_error_text(*api, session);
  }
  unsigned long code = api->sftp_last_error(sftp);
  return "[SFTP(" + std::to_string(code) + ")] " + std::string(sftp_status_name(code));
}

Outcome<Sftp> Sftp::start(Session& session) {
  LIBSSH2_SFTP* sftp = session.api().sftp_init(session.raw());
  if (sftp == nullptr) return Failure{session.error_text()};
  return Sftp(SftpHandles{&session.api(), session.raw(), sftp});
}

Sftp::Sftp(Sftp&& other) noexcept : h_(other.h_) {
  other.h_.sftp = nullptr;
}

Sftp::~Sftp() {
  if (h_.sftp != nullptr) h_.api->sftp_shutdown(h_.sftp);
}

Outcome<> Sftp::stat(const std::string& path) {
  LIBSSH2_SFTP_ATTRIBUTES attributes{};
  if (h_.api->sftp_stat(h_.sftp, path.data(), length_of(path), LIBSSH2_SFTP_STAT, &attributes) !=
      0) {
    return Failure{h_.error_text()};
  }
  return {};
}

Outcome<> Sftp::mkdir(const std::string& path, long mode) {
  if (h_.api->sftp_mkdir(h_.sftp, path.data(), length_of(path), mode) != 0) {
    return Failure{h_.error_text()};
  }
  return {};
}

Outcome<Sftp::File> Sftp::create(const std::string& path, long mode) {
  LIBSSH2_SFTP_HANDLE* file = h_.api->sftp_open(
      h_.sftp, path.data(), length_of(path),
      LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_TRUNC, mode, LIBSSH2_SFTP_OPENFILE);
  if (file == nullptr) return Failure{h_.error_text()};
  return File(h_, file);
}

Sftp::File::File(File&& other) noexcept : h_(other.h_), file_(other.file_) {
  other.file_ = nullptr;
}

Sftp::File::~File() {
  if (file_ != nullptr) h_.api->sftp_close(file_);
}

Outcome<> Sftp::File::write_all_and_close(std::string_view data) {
  while (!data.empty()) {
    ssize_t n = h_.api->sftp_write(file_, data.data(), std::min(data.size(), kWriteChunk));
    if (n < 0) return Failure{h_.error_text()};
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  int rc = h_.api->sftp_close(file_);
  file_ = nullptr;
  if (rc != 0) return Failure{h_.error_text()};
  return {};
}

}  // namespace ssh
