#include "platform/ssh/host_check.h"

#include <vector>

#include "platform/ssh/known_hosts.h"

namespace ssh {
namespace {

std::string mismatch_text(const std::string& name, const std::string& path,
                          const std::string& detail) {
  return "the host key of " + name + " does not match the key recorded for it in '" + path + "'" +
         detail + "; if the server's key was changed on purpose, remove the line for " + name +
         " from that file";
}

// With `methods` set this gives the comma-separated list a session takes as its preference;
// otherwise it gives wording for a message, such as "ssh-ed25519 or ssh-rsa".
std::string joined(const std::vector<const KeyType*>& types, bool methods) {
  std::string out;
  for (const KeyType* t : types) {
    if (!out.empty()) out += methods ? "," : " or ";
    out += methods ? t->methods : t->name;
  }
  return out;
}

}  // namespace

Fallible<> verified_handshake(Session& session, int socket, const HostIdentity& identity) {
  Fallible<KnownHosts> store = KnownHosts::load(session, identity.store_path);
  if (!store.ok()) return std::move(store).take_error();
  const std::string name = entry_name(identity.host, identity.port);
  std::vector<const KeyType*> recorded = store->recorded_types(name);
  if (!recorded.empty()) BRIVOLT_TRY(session.prefer_host_keys(joined(recorded, true)));
  Fallible<> shaken = session.handshake(socket);
  if (!shaken.ok()) {
    if (recorded.empty() || session.last_errno() != LIBSSH2_ERROR_KEX_FAILURE) return shaken;
    return Failure{mismatch_text(name, identity.store_path,
                                 " (the server offers no " + joined(recorded, false) + " key)")};
  }
  Fallible<HostKey> key = session.host_key();
  if (!key.ok()) return std::move(key).take_error();
  Fallible<KnownHosts::Verdict> verdict = store->check(name, key.value());
  if (!verdict.ok()) return std::move(verdict).take_error();
  if (verdict.value() == KnownHosts::Verdict::Match) return {};
  // Only a host recorded under no type at all is a first contact.
  if (verdict.value() == KnownHosts::Verdict::NotFound && recorded.empty()) {
    return store->record(name, key.value());
  }
  return Failure{mismatch_text(name, identity.store_path, "")};
}

}  // namespace ssh
