/*
 * Loads and saves the Config record by joining the store layer's path, parsing and writing steps.
 * Loading finds the path, reads the whole file, checks its encoding and parses it, and a failure
 * at any of these steps ends in Config::defaults(). Saving resolves the same path but hands its
 * failure back as a Status.
 */
#include "config/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "config/store.h"
#include "platform/utf8.h"

namespace config {
namespace {

// Missing is kept apart from Failed because load_config creates a file only for Missing.
enum class ReadOutcome { Missing, Failed, Read };

// Only a regular file is read: the open does not wait for a FIFO's writer, and a FIFO or a
// device found there counts as a file that cannot be read.
ReadOutcome read_file(const std::string& path, std::string* text) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  // With EACCES, for example, a file may well exist, so only ENOENT may lead to writing a new one.
  if (fd < 0) return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
  struct stat st;
  // The check is made on the open descriptor, so the file tested is the one read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadOutcome::Failed;
  }
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return ReadOutcome::Failed;
    }
    if (n == 0) break;
    // A read may return fewer bytes than asked for and adds no terminator, so exactly n bytes are
    // appended.
    text->append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ReadOutcome::Read;
}

}  // namespace

const std::string& default_api_url() {
  static const std::string url = std::string("http://") + BRIVOLT_DEFAULT_HOST + ":8000/cli";
  return url;
}

Config load_config() {
  StoreResult<std::string> path = store_path();
  if (!std::holds_alternative<std::string>(path)) return Config::defaults();
  const std::string& file = std::get<std::string>(path);
  std::string text;
  switch (read_file(file, &text)) {
    // The outcome of the write is dropped: in a read-only home the program still runs with the
    // defaults.
    case ReadOutcome::Missing:
      (void)write_config_file(file, Config::defaults());
      return Config::defaults();
    case ReadOutcome::Failed:
      return Config::defaults();
    case ReadOutcome::Read:
      break;
  }
  // Checked before parsing, so bytes that are not UTF-8 never reach from_toml from here.
  if (!utf8::is_valid(text)) return Config::defaults();
  std::optional<Config> config = from_toml(text);
  return config ? *config : Config::defaults();
}

Status save_config(const Config& config) {
  StoreResult<std::string> path = store_path();
  if (auto* e = std::get_if<StoreError>(&path)) return CliError::Config(e->text());
  if (std::optional<StoreError> e = write_config_file(std::get<std::string>(path), config)) {
    return CliError::Config(e->text());
  }
  return {};
}

std::optional<std::string> config_path() {
  StoreResult<std::string> path = store_path();
  if (auto* p = std::get_if<std::string>(&path)) return *p;
  return std::nullopt;
}

}  // namespace config

Config Config::defaults() {
  return Config{config::default_api_url(), {}, {}, {}};
}
