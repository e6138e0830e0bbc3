/*
 * Works out the user's configuration and data folders from environment variables, with the home
 * folder as the fallback. The lookup is passed in as a function, so the same rules serve the
 * process environment and any other set of values. Both folders must be determinable, or there is
 * no result at all.
 */
#include "config/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/path.h"

namespace config {
namespace {

std::optional<std::string> home_from_passwd() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no size; the buffer then gets 16384 bytes.
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd pw;
  struct passwd* found = nullptr;
  // A user without an entry gives return value 0 with a null found, so both are tested. The
  // strings of the entry lie in buf, hence the copy returned below.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found) return {};
  if (!found->pw_dir || !*found->pw_dir) return {};
  return std::string(found->pw_dir);
}

std::optional<std::string> home_folder(const EnvLookup& env) {
  std::optional<std::string> home = env("HOME");
  // An empty HOME counts as unset.
  if (home && !home->empty()) return home;
  return home_from_passwd();
}

// An XDG variable counts only when it holds an absolute path.
std::optional<std::string> xdg_folder(const EnvLookup& env, const char* name,
                                      const std::optional<std::string>& home,
                                      const char* below_home) {
  std::optional<std::string> value = env(name);
  // With HOME "/h", the value "relative" is passed over and the result is "/h/.config".
  if (value && !value->empty() && (*value)[0] == '/') return value;
  if (!home) return {};
  return path::join(*home, below_home);
}

}  // namespace

std::optional<AppFolders> app_folders(const EnvLookup& env) {
  std::optional<std::string> home = home_folder(env);
  std::optional<std::string> roaming = xdg_folder(env, "XDG_CONFIG_HOME", home, ".config");
  std::optional<std::string> local = xdg_folder(env, "XDG_DATA_HOME", home, ".local/share");
  // A missing home alone is no failure: two absolute XDG values are enough.
  if (!roaming || !local) return {};
  return AppFolders{*roaming, *local};
}

std::optional<AppFolders> app_folders() {
  return app_folders([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return {};
    return std::string(value);
  });
}

std::string config_folder(const AppFolders& folders) {
  return path::join(path::join(folders.roaming, "brivolt-cli"), "config");
}

}  // namespace config
