#include "platform/ssh/session.h"

#include <poll.h>

#include "platform/tcp.h"

namespace ssh {
namespace {

// While it lives, the session's calls return LIBSSH2_ERROR_EAGAIN instead of waiting, so that
// the waiting is done against the step's deadline.
class NonBlocking {
 public:
  NonBlocking(const Api& api, LIBSSH2_SESSION* session)
      : api_(api), session_(session), was_(api.get_blocking(session)) {
    api_.set_blocking(session_, 0);
  }
  ~NonBlocking() { api_.set_blocking(session_, was_); }
  NonBlocking(const NonBlocking&) = delete;
  NonBlocking& operator=(const NonBlocking&) = delete;

 private:
  const Api& api_;
  LIBSSH2_SESSION* session_;
  int was_;
};

}  // namespace

std::string timed_out_text() {
  return "[Session(" + std::to_string(LIBSSH2_ERROR_TIMEOUT) + ")] Timed out waiting on socket";
}

Fallible<Session> Session::create(const Library& library) {
  const Api& api = library.api();
  LIBSSH2_SESSION* raw = api.session_init(nullptr, nullptr, nullptr, nullptr);
  if (raw == nullptr) return Failure{"libssh2 could not create a session"};
  Session session(api, raw);
  api.set_blocking(raw, 1);
  api.set_timeout(raw, kWaitMs);
  if (api.session_flag(raw, LIBSSH2_FLAG_COMPRESS, 0) != 0) return Failure{session.error_text()};
  return session;
}

Session::Session(Session&& other) noexcept
    : api_(other.api_),
      session_(other.session_),
      connected_(other.connected_),
      socket_(other.socket_) {
  // A null session_ makes the destructor of the moved-from object return at once, so the session
  // is freed only once.
  other.session_ = nullptr;
  other.connected_ = false;
}

Session::~Session() {
  if (session_ == nullptr) return;
  // Sent only after a successful handshake, and before the free that invalidates the session.
  if (connected_) api_->session_disconnect(session_, SSH_DISCONNECT_BY_APPLICATION, "", "");
  api_->session_free(session_);
}

Fallible<> Session::prefer_host_keys(const std::string& methods) {
  if (api_->method_pref(session_, LIBSSH2_METHOD_HOSTKEY, methods.c_str()) != 0) {
    return Failure{error_text()};
  }
  return {};
}

template <class Call>
Fallible<> Session::step(Call call) {
  Deadline deadline(static_cast<int>(kWaitMs));
  NonBlocking nonblocking(*api_, session_);
  for (;;) {
    int rc = call();
    if (rc == 0) return {};
    if (rc != LIBSSH2_ERROR_EAGAIN) return Failure{error_text()};
    BRIVOLT_TRY(wait_for_socket(*api_, session_, socket_, deadline));
  }
}

Fallible<> wait_for_socket(const Api& api, LIBSSH2_SESSION* session, int socket,
                           const Deadline& deadline) {
  int directions = api.block_directions(session);
  short events = 0;
  if (directions & LIBSSH2_SESSION_BLOCK_INBOUND) events |= POLLIN;
  if (directions & LIBSSH2_SESSION_BLOCK_OUTBOUND) events |= POLLOUT;
  Fallible<bool> ready = tcp::wait_ready(socket, events != 0 ? events : POLLIN, deadline);
  if (!ready.ok()) return std::move(ready).take_error();
  if (!ready.value()) return Failure{timed_out_text()};
  return {};
}

Fallible<> Session::handshake(int socket) {
  socket_ = socket;
  BRIVOLT_TRY(step([&] { return api_->handshake(session_, socket); }));
  connected_ = true;
  return {};
}

Fallible<HostKey> Session::host_key() {
  std::size_t length = 0;
  int type = LIBSSH2_HOSTKEY_TYPE_UNKNOWN;
  const char* key = api_->hostkey(session_, &length, &type);
  if (key == nullptr) return Failure{"the server sent no host key"};
  return HostKey{std::string(key, length), type};
}

Fallible<> Session::authenticate(const std::string& user, const std::string& password) {
  return step([&] {
    return api_->userauth_password(session_, user.data(), static_cast<unsigned>(user.size()),
                                   password.data(), static_cast<unsigned>(password.size()),
                                   nullptr);
  });
}

bool Session::authenticated() {
  return api_->userauth_authenticated(session_) != 0;
}

int Session::last_errno() {
  return api_->last_errno(session_);
}

std::string Session::error_text() {
  return session_error_text(*api_, session_);
}

std::string session_error_text(const Api& api, LIBSSH2_SESSION* session) {
  char* message = nullptr;
  int length = 0;
  // The 0 leaves the message buffer with the session, so it is copied and not freed here. Code -9
  // without a message gives "[Session(-9)] ".
  int code = api.last_error(session, &message, &length, 0);
  std::string text = "[Session(" + std::to_string(code) + ")] ";
  if (message != nullptr) text.append(message, static_cast<std::size_t>(length));
  return text;
}

}  // namespace ssh
