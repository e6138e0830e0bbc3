#pragma once

#include <string>
#include <string_view>

#include "platform/outcome.h"
#include "platform/ssh/session.h"

namespace ssh {

// The name of an SFTP status code ("no such file"), or "unknown status" for one outside
// the standard's list.
std::string_view sftp_status_name(unsigned long code);

// The libssh2 handles an SFTP failure is read from; they stay put when their owners move.
struct SftpHandles {
  const Api* api = nullptr;
  LIBSSH2_SESSION* session = nullptr;
  LIBSSH2_SFTP* sftp = nullptr;
  // "[SFTP(code)] name" for a status the server sent, else the session's error text.
  std::string error_text() const;
};

// One SFTP channel of a session, shut down when dropped; the session must outlive it.
class Sftp {
 public:
  class File;

  static Outcome<Sftp> start(Session& session);
  Sftp(Sftp&& other) noexcept;
  Sftp& operator=(Sftp&&) = delete;
  Sftp(const Sftp&) = delete;
  ~Sftp();

  // Succeeds when the server gives the path's attributes.
  Outcome<> stat(const std::string& path);
  Outcome<> mkdir(const std::string& path, long mode);
  // Opens for writing, creating the file or truncating it.
  Outcome<File> create(const std::string& path, long mode);

 private:
  explicit Sftp(SftpHandles handles) : h_(handles) {}
  SftpHandles h_;
};

// A remote file open for writing, closed when dropped.
class Sftp::File {
 public:
  File(File&& other) noexcept;
  File& operator=(File&&) = delete;
  File(const File&) = delete;
  ~File();

  // Writes all of `data`, then closes the file; a failure of the close counts as one of the
  // write, as the data may not have arrived.
  Outcome<> write_all_and_close(std::string_view data);

 private:
  friend class Sftp;
  File(SftpHandles handles, LIBSSH2_SFTP_HANDLE* file) : h_(handles), file_(file) {}
  SftpHandles h_;
  LIBSSH2_SFTP_HANDLE* file_;
};

}  // namespace ssh
