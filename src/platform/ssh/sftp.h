#pragma once

#include <string>
#include <string_view>

#include "platform/failure.h"
#include "platform/ssh/session.h"

namespace ssh {

// The name of an SFTP status code ("no such file"), or "unknown status" for one outside
// the standard's list.
std::string_view sftp_status_name(unsigned long code);

// The libssh2 handles of one SFTP channel; they stay put when their owners move.
struct SftpHandles {
  const Api* api = nullptr;
  LIBSSH2_SESSION* session = nullptr;
  LIBSSH2_SFTP* sftp = nullptr;
  int socket = -1;
  // "[SFTP(code)] name" for a status the server sent, else the session's error text.
  std::string error_text() const;
};

// One SFTP channel of a session, shut down when dropped; the session must outlive it.
//
// One request at a time, each finished before the next goes out: libssh2 1.10 wants a call
// that could not finish at once repeated, with the same arguments, before any other request
// on the session, or a half-sent packet gets finished by the wrong request and replies are
// taken for the wrong one. Each request waits at most 30 seconds for its reply.
class Sftp {
 public:
  class File;

  static Fallible<Sftp> start(Session& session);
  Sftp(Sftp&& other) noexcept;
  Sftp& operator=(Sftp&&) = delete;
  Sftp(const Sftp&) = delete;
  ~Sftp();

  // Succeeds when the server gives the path's attributes.
  Fallible<> stat(const std::string& path);
  Fallible<> mkdir(const std::string& path, long mode);
  // The file `path` opened for writing, created or truncated with `mode`.
  Fallible<File> create(const std::string& path, long mode);

 private:
  explicit Sftp(SftpHandles handles) : h_(handles) {}
  SftpHandles h_;
};

// A remote file open for writing; closed when dropped, if close() was not called.
class Sftp::File {
 public:
  File(File&& other) noexcept;
  File& operator=(File&&) = delete;
  File(const File&) = delete;
  ~File();

  // All of `data`, after what was written before. libssh2 keeps many packets of it in
  // flight at once, so a large piece does not wait for an acknowledgement per packet.
  Fallible<> write(std::string_view data);
  // Closing is where the server reports a write it could not complete.
  Fallible<> close();

 private:
  friend class Sftp;
  File(SftpHandles handles, LIBSSH2_SFTP_HANDLE* file) : h_(handles), file_(file) {}
  SftpHandles h_;
  LIBSSH2_SFTP_HANDLE* file_;
};

}  // namespace ssh
