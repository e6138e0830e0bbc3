#pragma once

#include <cstdint>
#include <string>

#include "platform/failure.h"
#include "platform/ssh/session.h"

namespace ssh {

// Who the session is meant to reach, and where the keys of known servers are kept.
struct HostIdentity {
  std::string host;
  std::uint16_t port = 22;
  std::string store_path;
};

// The handshake, and then the server's host key held against the known-hosts store, all
// before anything is sent that a wrong server must not see. A recorded key that matches
// passes; a host and port never seen is recorded (trust on first use); a different key is
// refused with a text that names the store. When keys of some types are recorded, the
// handshake may only agree on those types: a server that offers a key of another type has
// not presented the recorded key, and is refused the same way.
Fallible<> verified_handshake(Session& session, int socket, const HostIdentity& identity);

}  // namespace ssh
