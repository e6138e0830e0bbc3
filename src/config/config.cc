/*
 * Moves the configuration record between memory and the store file, leaving paths, TOML and
 * writing to the functions of store.h. Loading answers any trouble with the defaults, while saving
 * passes the trouble on.
 */
#include "config/config.h"

#include <cerrno>

#include "config/store.h"
#include "platform/read_file.h"
#include "platform/utf8.h"

namespace config {
namespace {}  // namespace

const std::string& default_api_url() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::string url = std::string("http://") + BRIVOLT_DEFAULT_HOST + ":8000/cli";
  return url;
}

Config load_config() {
  StoreResult<std::string> path = store_path();
  if (!path.ok()) return Config::defaults();
  const std::string& file = path.value();
  std::string text;
  // A file that cannot be read is left alone; only a missing one is made.
  if (int failed = read_file::whole(file, read_file::Accept::RegularOnly, text)) {
    // The result is dropped on purpose: the defaults are returned whether or not the new file
    // could be written.
    if (failed == ENOENT) (void)write_config_file(file, Config::defaults());
    return Config::defaults();
  }
  // Checked before parsing, so from_toml only sees valid UTF-8 from here.
  if (!utf8::is_valid(text)) return Config::defaults();
  std::optional<Config> config = from_toml(text);
  return config ? *config : Config::defaults();
}

Status save_config(const Config& config) {
  StoreResult<std::string> path = store_path();
  if (!path.ok()) return CliError::Config(path.error().text());
  if (std::optional<StoreError> e = write_config_file(path.value(), config)) {
    return CliError::Config(e->text());
  }
  return {};
}

std::optional<std::string> config_path() {
  StoreResult<std::string> path = store_path();
  if (!path.ok()) return std::nullopt;
  return path.value();
}

}  // namespace config

Config Config::defaults() {
  return Config{config::default_api_url(), {}, {}, {}};
}
