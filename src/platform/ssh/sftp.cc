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

// While it lives, calls on the session return at once with LIBSSH2_ERROR_EAGAIN instead of
// waiting, so that the wait can end at the request's own deadline.
class NonBlocking {
 public:
  explicit NonBlocking(const SftpHandles& h) : h_(h), was_(h.api->get_blocking(h.session)) {
    h_.api->set_blocking(h_.session, 0);
  }
  ~NonBlocking() { h_.api->set_blocking(h_.session, was_); }
  NonBlocking(const NonBlocking&) = delete;
  NonBlocking& operator=(const NonBlocking&) = delete;

 private:
  const SftpHandles& h_;
  int was_;
};

// Calls `call` until it gives anything but LIBSSH2_ERROR_EAGAIN, and that code. Between
// tries only the socket is waited for: no other request may go out while this one is
// half sent.
template <class Call>
Fallible<long> until_done(const SftpHandles& h, Call call) {
  NonBlocking nonblocking(h);
  const Deadline deadline(static_cast<int>(kWaitMs));
  for (;;) {
    long rc = call();
    if (rc != LIBSSH2_ERROR_EAGAIN) return rc;
    BRIVOLT_TRY(wait_for_socket(*h.api, h.session, h.socket, deadline));
  }
}

// Runs `call` to its end: a failure carries the SFTP layer's text.
template <class Call>
Fallible<> run(const SftpHandles& h, Call call) {
  Fallible<long> rc = until_done(h, call);
  if (!rc.ok()) return std::move(rc).take_error();
  if (*rc < 0) return Failure{h.error_text()};
  return {};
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

Fallible<Sftp> Sftp::start(Session& session) {
  LIBSSH2_SFTP* sftp = session.api().sftp_init(session.raw());
  if (sftp == nullptr) return Failure{session.error_text()};
  return Sftp(SftpHandles{&session.api(), session.raw(), sftp, session.socket()});
}

Sftp::Sftp(Sftp&& other) noexcept : h_(other.h_) {
  other.h_.sftp = nullptr;
}

Sftp::~Sftp() {
  if (h_.sftp != nullptr) h_.api->sftp_shutdown(h_.sftp);
}

Fallible<> Sftp::stat(const std::string& path) {
  LIBSSH2_SFTP_ATTRIBUTES attributes{};
  return run(h_, [&] {
    return h_.api->sftp_stat(h_.sftp, path.data(), length_of(path), LIBSSH2_SFTP_STAT, &attributes);
  });
}

Fallible<> Sftp::mkdir(const std::string& path, long mode) {
  return run(h_, [&] { return h_.api->sftp_mkdir(h_.sftp, path.data(), length_of(path), mode); });
}

Fallible<Sftp::File> Sftp::create(const std::string& path, long mode) {
  LIBSSH2_SFTP_HANDLE* file = nullptr;
  BRIVOLT_TRY(run(h_, [&]() -> long {
    file = h_.api->sftp_open(h_.sftp, path.data(), length_of(path),
                             LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_TRUNC, mode,
                             LIBSSH2_SFTP_OPENFILE);
    return file != nullptr ? 0 : h_.api->last_errno(h_.session);
  }));
  return File(h_, file);
}

Sftp::File::File(File&& other) noexcept : h_(other.h_), file_(other.file_) {
  other.file_ = nullptr;
}

// A file given up half way is still closed; its outcome no longer matters.
Sftp::File::~File() {
  if (file_ != nullptr) (void)close();
}

// Each call is given the same bytes again until it has taken some: libssh2 remembers the
// packets it has queued for them and only adds packets for what lies beyond.
Fallible<> Sftp::File::write(std::string_view data) {
  while (!data.empty()) {
    std::size_t count = std::min(data.size(), kWriteChunk);
    Fallible<long> n = until_done(h_, [&]() -> long {
      ssize_t rc = h_.api->sftp_write(file_, data.data(), count);
      return rc == 0 ? LIBSSH2_ERROR_EAGAIN : static_cast<long>(rc);
    });
    if (!n.ok()) return std::move(n).take_error();
    if (*n < 0) return Failure{h_.error_text()};
    data.remove_prefix(static_cast<std::size_t>(*n));
  }
  return {};
}

Fallible<> Sftp::File::close() {
  Fallible<> closed = run(h_, [&] { return h_.api->sftp_close(file_); });
  file_ = nullptr;  // libssh2 has let go of it, whatever the outcome
  return closed;
}

}  // namespace ssh
