#include "platform/ssh/known_hosts.h"

#include <cerrno>
#include <iterator>

#include "platform/files.h"
#include "platform/os_error.h"
#include "platform/path.h"
#include "platform/private_file.h"
#include "platform/read_file.h"

namespace ssh {
namespace {

// recorded_types() reports types in this order, which becomes their order in the session's
// preference. An RSA key can sign with three algorithms, so its methods are more than its name.
constexpr KeyType kKeyTypes[] = {
    {LIBSSH2_HOSTKEY_TYPE_ED25519, LIBSSH2_KNOWNHOST_KEY_ED25519, "ssh-ed25519", "ssh-ed25519"},
    {LIBSSH2_HOSTKEY_TYPE_ECDSA_256, LIBSSH2_KNOWNHOST_KEY_ECDSA_256, "ecdsa-sha2-nistp256",
     "ecdsa-sha2-nistp256"},
    {LIBSSH2_HOSTKEY_TYPE_ECDSA_384, LIBSSH2_KNOWNHOST_KEY_ECDSA_384, "ecdsa-sha2-nistp384",
     "ecdsa-sha2-nistp384"},
    {LIBSSH2_HOSTKEY_TYPE_ECDSA_521, LIBSSH2_KNOWNHOST_KEY_ECDSA_521, "ecdsa-sha2-nistp521",
     "ecdsa-sha2-nistp521"},
    {LIBSSH2_HOSTKEY_TYPE_RSA, LIBSSH2_KNOWNHOST_KEY_SSHRSA, "ssh-rsa",
     "rsa-sha2-512,rsa-sha2-256,ssh-rsa"},
    {LIBSSH2_HOSTKEY_TYPE_DSS, LIBSSH2_KNOWNHOST_KEY_SSHDSS, "ssh-dss", "ssh-dss"},
};

// The name is given as written in the file, port included, so the port given is none.
constexpr int kNoPort = -1;

std::string store_error(const std::string& path, const std::string& why) {
  return "cannot read the known-hosts store '" + path + "': " + why;
}

// The file's text; empty when it does not exist.
Fallible<std::string> read_store(const std::string& path) {
  std::string text;
  int failed = read_file::whole(path, read_file::Accept::RegularOnly, text);
  if (failed == 0 || failed == ENOENT) return text;
  if (failed == read_file::kNotRegular)
    return Failure{store_error(path, "it is not a regular file")};
  return Failure{store_error(path, os_error_text(failed))};
}

bool is_blank_or_comment(std::string_view line) {
  std::size_t start = line.find_first_not_of(" \t\r\n");
  return start == std::string_view::npos || line[start] == '#';
}

}  // namespace

const KeyType* key_type_of(int host_key_type) {
  for (const KeyType& t : kKeyTypes) {
    if (t.host_key_type == host_key_type) return &t;
  }
  return nullptr;
}

// libssh2 takes a name of fewer than three characters for a hashed one and drops its line
// without a word, so a short host is written with its port even for 22.
std::string entry_name(const std::string& host, std::uint16_t port) {
  if (port == 22 && host.size() >= 3) return host;
  return "[" + host + "]:" + std::to_string(port);
}

Fallible<KnownHosts> KnownHosts::load(Session& session, std::string path) {
  Fallible<std::string> text = read_store(path);
  if (!text.ok()) return std::move(text).take_error();
  LIBSSH2_KNOWNHOSTS* hosts = session.api().knownhost_init(session.raw());
  if (hosts == nullptr) return Failure{store_error(path, session.error_text())};
  KnownHosts store(session.api(), hosts, std::move(path), std::move(text).value());
  BRIVOLT_TRY(store.read_lines());
  return store;
}

KnownHosts::KnownHosts(KnownHosts&& other) noexcept
    : api_(other.api_),
      hosts_(other.hosts_),
      path_(std::move(other.path_)),
      text_(std::move(other.text_)) {
  // Ownership has moved, and the destructor of `other` would otherwise free the same collection a
  // second time.
  other.hosts_ = nullptr;
}

KnownHosts::~KnownHosts() {
  if (hosts_ != nullptr) api_->knownhost_free(hosts_);
}

// The last entry of the collection, starting the search at `from` (nullptr: the first).
libssh2_knownhost* KnownHosts::last_entry(libssh2_knownhost* from) const {
  // When nothing follows `from`, it is returned unchanged, which is how read_lines() notices that
  // a line added no entry. Starting from the previous last entry also spares a walk through the
  // whole list for each line.
  libssh2_knownhost* next = nullptr;
  while (api_->knownhost_get(hosts_, &next, from) == 0) from = next;
  return from;
}

// Every line must add an entry: libssh2 reports some lines it cannot use as read.
Fallible<> KnownHosts::read_lines() {
  std::string_view rest = text_;
  libssh2_knownhost* last = nullptr;
  for (std::size_t number = 1; !rest.empty(); ++number) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
    rest.remove_prefix(line.size());
    if (is_blank_or_comment(line)) continue;
    libssh2_knownhost* added = nullptr;
    if (api_->knownhost_readline(hosts_, line.data(), line.size(),
                                 LIBSSH2_KNOWNHOST_FILE_OPENSSH) != 0 ||
        (added = last_entry(last)) == last) {
      return Failure{
          store_error(path_, "line " + std::to_string(number) + " is not a known_hosts entry")};
    }
    last = added;
  }
  return {};
}

// A host and type are recorded when a key that can match none (it is not base64) is
// reported as a mismatch rather than as not found.
std::vector<const KeyType*> KnownHosts::recorded_types(const std::string& name) const {
  std::vector<const KeyType*> found;
  for (const KeyType& t : kKeyTypes) {
    // The type's bit in the mask confines the lookup to entries of that type, so each pass answers
    // for one type.
    int mask = LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_BASE64 | t.known_host_bit;
    int verdict = api_->knownhost_checkp(hosts_, name.c_str(), kNoPort, "-", 1, mask, nullptr);
    if (verdict == LIBSSH2_KNOWNHOST_CHECK_MISMATCH) found.push_back(&t);
  }
  return found;
}

Fallible<KnownHosts::Verdict> KnownHosts::check(const std::string& name, const HostKey& key) const {
  const KeyType* type = key_type_of(key.type);
  if (type == nullptr) return Failure{"the server's host key is of a type that cannot be checked"};
  int mask = LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | type->known_host_bit;
  switch (api_->knownhost_checkp(hosts_, name.c_str(), kNoPort, key.key.data(), key.key.size(),
                                 mask, nullptr)) {
    case LIBSSH2_KNOWNHOST_CHECK_MATCH:
      return Verdict::Match;
    case LIBSSH2_KNOWNHOST_CHECK_MISMATCH:
      return Verdict::Mismatch;
    case LIBSSH2_KNOWNHOST_CHECK_NOTFOUND:
      return Verdict::NotFound;
    default:
      return Failure{"the host key could not be checked against '" + path_ + "'"};
  }
}

Fallible<std::string> KnownHosts::line_for(libssh2_knownhost* entry) const {
  std::string line(16384, '\0');
  std::size_t length = 0;
  if (api_->knownhost_writeline(hosts_, entry, line.data(), line.size(), &length,
                                LIBSSH2_KNOWNHOST_FILE_OPENSSH) != 0) {
    return Failure{"libssh2 could not write the known_hosts line"};
  }
  line.resize(length);
  return line;
}

Fallible<> KnownHosts::record(const std::string& name, const HostKey& key) {
  auto failed = [&](const std::string& why) {
    return Failure{"cannot record the host key in '" + path_ + "': " + why};
  };
  const KeyType* type = key_type_of(key.type);
  if (type == nullptr) return failed("the key is of a type that cannot be recorded");
  int mask = LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW | type->known_host_bit;
  libssh2_knownhost* entry = nullptr;
  if (api_->knownhost_addc(hosts_, name.c_str(), nullptr, key.key.data(), key.key.size(), nullptr,
                           0, mask, &entry) != 0) {
    return failed("libssh2 could not add it");
  }
  Fallible<std::string> line = line_for(entry);
  if (!line.ok()) return failed(line.error().text);
  std::string text = text_;
  if (!text.empty() && text.back() != '\n') text += '\n';
  text += line.value();
  // A store that is a link stays one: its target is what gets the new line.
  std::string target = private_file::link_target(path_);
  std::string dir = path::parent(target);
  if (files::make_directories(dir, files::NewFolders::OwnerOnly) != 0)
    return failed("its folder cannot be created");
  if (private_file::save(dir, target, text)) {
    return failed("the file cannot be written");
  }
  text_ = std::move(text);
  return {};
}

}  // namespace ssh
