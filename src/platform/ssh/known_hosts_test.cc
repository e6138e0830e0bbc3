#include "platform/ssh/known_hosts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ssh {
namespace {

namespace fs = std::filesystem;

// A group of n bytes gives n + 1 digits and is filled up with '='. For the single byte "r" (0x72),
// v is 0x720000, whose first two six-bit parts are 28 and 32, so the result is "cg==".
std::string base64(std::string_view raw) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < raw.size(); i += 3) {
    std::size_t n = std::min<std::size_t>(3, raw.size() - i);
    unsigned v = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      v = v << 8 | (k < n ? static_cast<unsigned char>(raw[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) out += k <= n ? digits[(v >> (18 - 6 * k)) & 63] : '=';
  }
  return out;
}

// Keys that libssh2 only stores and compares, never parses.
const HostKey kEd{"ed25519 key bytes of the server", LIBSSH2_HOSTKEY_TYPE_ED25519};
// The same type as kEd with other bytes, so that checking it must give Mismatch and not NotFound.
const HostKey kOtherEd{"ed25519 key bytes of an impostor", LIBSSH2_HOSTKEY_TYPE_ED25519};
const HostKey kRsa{"rsa key bytes", LIBSSH2_HOSTKEY_TYPE_RSA};
const HostKey kEcdsa{"ecdsa key bytes", LIBSSH2_HOSTKEY_TYPE_ECDSA_256};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class KnownHostsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brivolt-known-hosts-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    store_ = dir_ / "known_hosts";
    Fallible<std::unique_ptr<Library>> library = Library::load();
    ASSERT_TRUE(library.ok()) << library.error().text;
    library_ = std::move(library).value();
    Fallible<Session> session = Session::create(*library_);
    ASSERT_TRUE(session.ok()) << session.error().text;
    session_ = std::make_unique<Session>(std::move(session).value());
  }
  void TearDown() override {
    session_.reset();
    fs::remove_all(dir_);
  }

  const fs::path& store() const { return store_; }
  void write(const std::string& text) { std::ofstream(store(), std::ios::binary) << text; }
  Fallible<KnownHosts> load() { return KnownHosts::load(*session_, store().string()); }

  fs::path dir_;
  fs::path store_;
  std::unique_ptr<Library> library_;
  std::unique_ptr<Session> session_;
};

// Four lines: a comment, a blank line and two entries. One host appears with two ports and a
// different key type for each, so a lookup that ignored port or type would show.
const std::string kStore = "# kept as written\n\n[host.test]:2222 ssh-ed25519 " + base64(kEd.key) +
                           "\nhost.test ssh-rsa " + base64(kRsa.key) + "\n";

TEST(KnownHostsName, PortTwentyTwoAloneIsTheBareHost) {
  EXPECT_EQ(entry_name("example.org", 22), "example.org");
  EXPECT_EQ(entry_name("127.0.0.1", 2222), "[127.0.0.1]:2222");
  // libssh2 would drop the line of a bare name this short without a word.
  EXPECT_EQ(entry_name("db", 22), "[db]:22");
}

TEST_F(KnownHostsTest, LinesVouchForTheirOwnHostPortAndKeyTypeOnly) {
  write(kStore);
  Fallible<KnownHosts> hosts = load();
  ASSERT_TRUE(hosts.ok()) << hosts.error().text;
  auto names = [](const std::vector<const KeyType*>& types) {
    std::vector<std::string_view> out;
    for (const KeyType* t : types) out.push_back(t->name);
    return out;
  };
  EXPECT_EQ(names(hosts->recorded_types("[host.test]:2222")),
            std::vector<std::string_view>{"ssh-ed25519"});
  EXPECT_EQ(names(hosts->recorded_types("host.test")), std::vector<std::string_view>{"ssh-rsa"});
  // The bare host line does not cover another port.
  EXPECT_TRUE(hosts->recorded_types("[host.test]:2223").empty());

  using V = KnownHosts::Verdict;
  struct Case {
    const char* name;
    HostKey key;
    V verdict;
  };
  const Case cases[] = {
      {"[host.test]:2222", kEd, V::Match},     {"[host.test]:2222", kOtherEd, V::Mismatch},
      {"[host.test]:2222", kRsa, V::NotFound},  // the type is not recorded for this name
      {"host.test", kRsa, V::Match},           {"[host.test]:2223", kRsa, V::NotFound},
  };
  for (const Case& c : cases) {
    Fallible<V> verdict = hosts->check(c.name, c.key);
    ASSERT_TRUE(verdict.ok()) << verdict.error().text;
    EXPECT_EQ(verdict.value(), c.verdict) << c.name << " " << c.key.key;
  }
}

TEST_F(KnownHostsTest, RecordingKeepsTheFileAndAddsOneOwnerOnlyLine) {
  write(kStore);
  chmod(store().c_str(), 0644);
  Fallible<KnownHosts> hosts = load();
  ASSERT_TRUE(hosts.ok()) << hosts.error().text;
  ASSERT_TRUE(hosts->record("[host.test]:2223", kEcdsa).ok());
  EXPECT_EQ(read_file(store()),
            kStore + "[host.test]:2223 ecdsa-sha2-nistp256 " + base64(kEcdsa.key) + "\n");
  struct stat st;
  ASSERT_EQ(stat(store().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Written beside the store and renamed over it: nothing else is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

  Fallible<KnownHosts> again = load();
  ASSERT_TRUE(again.ok()) << again.error().text;
  EXPECT_EQ(again->check("[host.test]:2223", kEcdsa).value(), KnownHosts::Verdict::Match);
}

TEST_F(KnownHostsTest, MissingStoreIsEmptyAndIsCreatedWithItsFolder) {
  store_ = dir_ / "sub" / "known_hosts";
  Fallible<KnownHosts> hosts = load();
  ASSERT_TRUE(hosts.ok()) << hosts.error().text;
  EXPECT_TRUE(hosts->recorded_types("[db]:22").empty());
  ASSERT_TRUE(hosts->record("[db]:22", kEd).ok());
  EXPECT_EQ(read_file(store()), "[db]:22 ssh-ed25519 " + base64(kEd.key) + "\n");
  Fallible<KnownHosts> again = load();
  ASSERT_TRUE(again.ok()) << again.error().text;
  EXPECT_EQ(again->check("[db]:22", kEd).value(), KnownHosts::Verdict::Match);
}

TEST_F(KnownHostsTest, StoreThatCannotBeReadIsAFailureNamingIt) {
  // A line libssh2 refuses, and one it would skip as if it were read: neither ends the
  // reading quietly, with every later host unknown.
  const std::string after = "[host.test]:2224 ssh-ed25519 " + base64(kEd.key) + "\n";
  const std::string bad_lines[] = {"not a host line\n", "xy ssh-rsa " + base64(kRsa.key) + "\n"};
  for (const std::string& bad : bad_lines) {
    write(kStore + bad + after);
    Fallible<KnownHosts> broken = load();
    ASSERT_FALSE(broken.ok()) << bad;
    EXPECT_EQ(broken.error().text, "cannot read the known-hosts store '" + store().string() +
                                       "': line 5 is not a known_hosts entry");
  }
  fs::remove(store());
  fs::create_directory(store());
  Fallible<KnownHosts> folder = load();
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().text, "cannot read the known-hosts store '" + store().string() +
                                     "': it is not a regular file");
}

}  // namespace
}  // namespace ssh
