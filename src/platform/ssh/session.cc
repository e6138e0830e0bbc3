/*
 * Wraps a libssh2 session from creation to release, turning error codes into Failure texts. The
 * expected order is create, prefer_host_keys if wanted, handshake, then host_key and authenticate.
 * The destructor uses connected_ to decide whether the server has to be told goodbye.
 */
#include "platform/ssh/session.h"

namespace ssh {

Outcome<Session> Session::create(const Library& library) {
  const Api& api = library.api();
  LIBSSH2_SESSION* raw = api.session_init(nullptr, nullptr, nullptr, nullptr);
  if (raw == nullptr) return Failure{"libssh2 could not create a session"};
  // Owned from here on, so the failure return below also frees raw.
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

Outcome<> Session::prefer_host_keys(const std::string& methods) {
  // Takes effect only when set before the handshake, which is where the algorithms are agreed.
  if (api_->method_pref(session_, LIBSSH2_METHOD_HOSTKEY, methods.c_str()) != 0) {
    return Failure{error_text()};
  }
  return {};
}

Outcome<> Session::handshake(int socket) {
  if (api_->handshake(session_, socket) != 0) return Failure{error_text()};
  connected_ = true;
  socket_ = socket;
  return {};
}

Outcome<HostKey> Session::host_key() {
  std::size_t length = 0;
  int type = LIBSSH2_HOSTKEY_TYPE_UNKNOWN;
  const char* key = api_->hostkey(session_, &length, &type);
  if (key == nullptr) return Failure{"the server sent no host key"};
  // Copied by length because the raw key may contain zero bytes and its memory belongs to the
  // session.
  return HostKey{std::string(key, length), type};
}

Outcome<> Session::authenticate(const std::string& user, const std::string& password) {
  // The last argument is the password-change callback; with none, a server that insists on a new
  // password makes the call fail.
  int rc =
      api_->userauth_password(session_, user.data(), static_cast<unsigned>(user.size()),
                              password.data(), static_cast<unsigned>(password.size()), nullptr);
  if (rc != 0) return Failure{error_text()};
  return {};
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
