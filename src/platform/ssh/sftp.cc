#include "platform/ssh/sftp.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "platform/os_error.h"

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
// waiting; the waiting is done by wait_for_server, for everything in flight at once.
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

// Waits until the socket can go the way libssh2 last wanted, at most as long as the session
// would have waited itself.
Outcome<> wait_for_server(const SftpHandles& h) {
  int directions = h.api->block_directions(h.session);
  pollfd p{h.socket, 0, 0};
  if (directions & LIBSSH2_SESSION_BLOCK_INBOUND) p.events |= POLLIN;
  if (directions & LIBSSH2_SESSION_BLOCK_OUTBOUND) p.events |= POLLOUT;
  if (p.events == 0) p.events = POLLIN;
  for (;;) {
    int n = ::poll(&p, 1, static_cast<int>(kWaitMs));
    if (n > 0) return {};
    if (n == 0)
      return Failure{"[Session(" + std::to_string(LIBSSH2_ERROR_TIMEOUT) +
                     ")] Timed out waiting on socket"};
    if (errno != EINTR) return Failure{os_error_text(errno)};
  }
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
  return Sftp(SftpHandles{&session.api(), session.raw(), sftp, session.socket()});
}

Sftp::Sftp(Sftp&& other) noexcept : h_(other.h_) {
  other.h_.sftp = nullptr;
}

Sftp::~Sftp() {
  if (h_.sftp != nullptr) h_.api->sftp_shutdown(h_.sftp);
}

// The stat is the last call before each wait: a reply that the transfer's call read off the
// socket is only queued there, and the stat must find its own before waiting for more.
Outcome<> Sftp::stat(const std::string& path, Transfer* beside) {
  NonBlocking nonblocking(h_);
  LIBSSH2_SFTP_ATTRIBUTES attributes{};
  bool beside_moved = false;
  for (;;) {
    int rc =
        h_.api->sftp_stat(h_.sftp, path.data(), length_of(path), LIBSSH2_SFTP_STAT, &attributes);
    if (rc == 0) return {};
    if (rc != LIBSSH2_ERROR_EAGAIN) return Failure{h_.error_text()};
    if (!beside_moved && beside != nullptr && !beside->done() && !beside->failed()) {
      beside->step();
      beside_moved = true;
      continue;
    }
    BRIVOLT_PASS(wait_for_server(h_));
    beside_moved = false;
  }
}

Outcome<> Sftp::mkdir(const std::string& path, long mode) {
  if (h_.api->sftp_mkdir(h_.sftp, path.data(), length_of(path), mode) != 0) {
    return Failure{h_.error_text()};
  }
  return {};
}

std::unique_ptr<Sftp::Transfer> Sftp::start_transfer(std::string path, std::string data,
                                                     long mode) {
  auto transfer = std::make_unique<Transfer>(h_, std::move(path), std::move(data), mode);
  transfer->step();
  return transfer;
}

Sftp::Transfer::Transfer(SftpHandles handles, std::string path, std::string data, long mode)
    : h_(handles), path_(std::move(path)), data_(std::move(data)), mode_(mode) {}

// A transfer given up half way still has its file closed, waiting as the session does.
Sftp::Transfer::~Transfer() {
  if (file_ != nullptr) h_.api->sftp_close(file_);
}

void Sftp::Transfer::fail(std::string text) {
  failed_ = true;
  failure_ = std::move(text);
}

void Sftp::Transfer::step() {
  NonBlocking nonblocking(h_);
  while (!failed_ && stage_ != Stage::Done) {
    bool moved = stage_ == Stage::Open    ? step_open()
                 : stage_ == Stage::Write ? step_write()
                                          : step_close();
    if (!moved) return;
  }
}

void Sftp::Transfer::finish() {
  step();
  while (!failed_ && stage_ != Stage::Done) {
    Outcome<> ready = wait_for_server(h_);
    if (!ready.ok()) return fail(ready.failure());
    step();
  }
}

bool Sftp::Transfer::step_open() {
  file_ = h_.api->sftp_open(h_.sftp, path_.data(), length_of(path_),
                            LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_TRUNC, mode_,
                            LIBSSH2_SFTP_OPENFILE);
  if (file_ != nullptr) {
    stage_ = Stage::Write;
    return true;
  }
  if (h_.api->last_errno(h_.session) != LIBSSH2_ERROR_EAGAIN) fail(h_.error_text());
  return false;
}

bool Sftp::Transfer::step_write() {
  while (written_ < data_.size()) {
    std::size_t count = std::min(data_.size() - written_, kWriteChunk);
    ssize_t n = h_.api->sftp_write(file_, data_.data() + written_, count);
    if (n == LIBSSH2_ERROR_EAGAIN || n == 0) return false;
    if (n < 0) {
      fail(h_.error_text());
      return false;
    }
    written_ += static_cast<std::size_t>(n);
  }
  stage_ = Stage::Close;
  return true;
}

bool Sftp::Transfer::step_close() {
  int rc = h_.api->sftp_close(file_);
  if (rc == LIBSSH2_ERROR_EAGAIN) return false;
  file_ = nullptr;  // libssh2 has let go of it, whatever the outcome
  if (rc != 0) {
    fail(h_.error_text());
    return false;
  }
  stage_ = Stage::Done;
  return true;
}

}  // namespace ssh
