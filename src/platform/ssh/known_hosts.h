#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "platform/ssh/session.h"

namespace ssh {

// A host-key type as a session reports it and as the known_hosts format records it, with
// the handshake algorithms that produce a key of that type.
struct KeyType {
  int host_key_type;
  int known_host_bit;
  std::string_view name;     // "ssh-ed25519"
  std::string_view methods;  // for the host-key preference of a session
};

// The type of a host key, or nullptr for one the format cannot record.
const KeyType* key_type_of(int host_key_type);

// The name a host and port are recorded under: the host alone for port 22 and "[host]:port"
// for any other, as OpenSSH writes them, so that a line for one port never vouches for
// another (a host name shorter than three characters takes the second form for port 22 too).
std::string entry_name(const std::string& host, std::uint16_t port);

// The user's store of server host keys, an OpenSSH known_hosts file. It is read line by
// line, so that one line libssh2 cannot parse makes the store unreadable rather than
// silently empty from there on, and written whole by this program (libssh2 would rewrite
// the file in place).
class KnownHosts {
 public:
  enum class Verdict { Match, Mismatch, NotFound };

  // A missing file is an empty store; one that cannot be read, or holds a line libssh2
  // cannot parse, is a failure that names the file.
  static Fallible<KnownHosts> load(Session& session, std::string path);
  KnownHosts(KnownHosts&& other) noexcept;
  KnownHosts& operator=(KnownHosts&&) = delete;
  KnownHosts(const KnownHosts&) = delete;
  ~KnownHosts();

  // The key types recorded for `name`, hashed lines included.
  std::vector<const KeyType*> recorded_types(const std::string& name) const;
  // Compares the key with those recorded for `name` under the key's own type.
  Fallible<Verdict> check(const std::string& name, const HostKey& key) const;
  // Adds a line for `name` and writes the store: a temporary file beside it, renamed over
  // it, owner-only.
  Fallible<> record(const std::string& name, const HostKey& key);

  const std::string& path() const { return path_; }

 private:
  KnownHosts(const Api& api, LIBSSH2_KNOWNHOSTS* hosts, std::string path, std::string text)
      : api_(&api), hosts_(hosts), path_(std::move(path)), text_(std::move(text)) {}
  Fallible<> read_lines();
  libssh2_knownhost* last_entry(libssh2_knownhost* from) const;
  Fallible<std::string> line_for(libssh2_knownhost* entry) const;

  const Api* api_;
  LIBSSH2_KNOWNHOSTS* hosts_;
  std::string path_;
  std::string text_;  // the file as read, kept as it is when a line is added
};

}  // namespace ssh
