#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/outcome.h"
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
// Requests wait for their replies with the session's 30-second limit. A file's transfer
// (open, write, close) can go on while the attributes of other paths are asked for: each
// kind of request keeps its own place in libssh2, and replies are matched to requests by
// their ids, so neither waits for the other's round trips.
class Sftp {
 public:
  class Transfer;

  static Outcome<Sftp> start(Session& session);
  Sftp(Sftp&& other) noexcept;
  Sftp& operator=(Sftp&&) = delete;
  Sftp(const Sftp&) = delete;
  ~Sftp();

  // Succeeds when the server gives the path's attributes; `beside`, when given, goes on
  // meanwhile (a failure of its own stays with it).
  Outcome<> stat(const std::string& path, Transfer* beside = nullptr);
  Outcome<> mkdir(const std::string& path, long mode);
  // Starts sending `data` as the file `path`, created or truncated with `mode`.
  std::unique_ptr<Transfer> start_transfer(std::string path, std::string data, long mode);

 private:
  explicit Sftp(SftpHandles handles) : h_(handles) {}
  SftpHandles h_;
};

// One file on its way: opened, written whole, closed. It moves on whenever step() is called
// and never waits by itself, so that the caller can wait for several things at once.
class Sftp::Transfer {
 public:
  enum class Stage { Open, Write, Close, Done };

  Transfer(SftpHandles handles, std::string path, std::string data, long mode);
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  ~Transfer();

  // As far as it can go without waiting for the server.
  void step();
  // Goes on, waiting for the server, until the file is closed or the transfer has failed.
  void finish();

  bool done() const { return stage_ == Stage::Done && !failed_; }
  bool failed() const { return failed_; }
  // Where it failed (Open: the file could not be created; Write or Close: its data may not
  // have arrived) and the SFTP layer's text.
  Stage failed_stage() const { return stage_; }
  const std::string& failure() const { return failure_; }
  const std::string& path() const { return path_; }
  std::size_t size() const { return data_.size(); }

 private:
  bool step_open();
  bool step_write();
  bool step_close();
  void fail(std::string text);

  SftpHandles h_;
  std::string path_;
  std::string data_;
  long mode_;
  Stage stage_ = Stage::Open;
  LIBSSH2_SFTP_HANDLE* file_ = nullptr;
  std::size_t written_ = 0;
  bool failed_ = false;
  std::string failure_;
};

}  // namespace ssh
