#pragma once

#include <string>

#include "platform/deadline.h"
#include "platform/failure.h"
#include "platform/ssh/library.h"

namespace ssh {

inline constexpr long kWaitMs = 30000;

// The server's host key as the session reports it after the handshake.
struct HostKey {
  std::string key;  // raw bytes
  int type = LIBSSH2_HOSTKEY_TYPE_UNKNOWN;
};

// "[Session(code)] message" for the last failure of a session.
std::string session_error_text(const Api& api, LIBSSH2_SESSION* session);

// "[Session(-9)] Timed out waiting on socket": a step whose deadline passed.
std::string timed_out_text();

// Waits until the socket can go the way libssh2 last wanted (in, out or both); the
// timed-out failure once the deadline has passed first.
Fallible<> wait_for_socket(const Api& api, LIBSSH2_SESSION* session, int socket,
                           const Deadline& deadline);

// One SSH session, compression off. The handshake and the authentication are steps of 30
// seconds each in all, however the server spreads its bytes. Failures read
// "[Session(code)] message" with libssh2's last error.
class Session {
 public:
  static Fallible<Session> create(const Library& library);
  Session(Session&& other) noexcept;
  Session& operator=(Session&&) = delete;
  Session(const Session&) = delete;
  ~Session();

  // Limits the host-key algorithms the handshake may agree on ("ssh-ed25519,...").
  Fallible<> prefer_host_keys(const std::string& methods);
  // The handshake over a connected socket, which stays the caller's to close.
  Fallible<> handshake(int socket);
  Fallible<HostKey> host_key();
  Fallible<> authenticate(const std::string& user, const std::string& password);
  bool authenticated();

  // libssh2's code of the last failure (0 when there was none).
  int last_errno();
  std::string error_text();

  const Api& api() const { return *api_; }
  LIBSSH2_SESSION* raw() const { return session_; }
  // The socket of the handshake.
  int socket() const { return socket_; }

 private:
  Session(const Api& api, LIBSSH2_SESSION* session) : api_(&api), session_(session) {}
  // Repeats `call` (a libssh2 call returning 0 or an error code) while it would block,
  // waiting on the socket meanwhile, until it is done or the step's deadline has passed.
  template <class Call>
  Fallible<> step(Call call);

  const Api* api_;
  LIBSSH2_SESSION* session_;
  bool connected_ = false;
  int socket_ = -1;
};

}  // namespace ssh
