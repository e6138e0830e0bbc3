#pragma once

#include <functional>
#include <optional>
#include <string>

namespace config {

// The per-user data folders of the application: the roaming (configuration) one holds the
// store; the local one only has to be determinable.
struct AppFolders {
  std::string roaming;
  std::string local;
};

// Looks a variable up; nothing when it is unset.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// XDG_CONFIG_HOME / XDG_DATA_HOME when set to absolute paths, else below HOME (from the
// environment, else from the password database).
std::optional<AppFolders> app_folders(const EnvLookup& env);
std::optional<AppFolders> app_folders();

// The folder below a roaming folder where the store lives: "<roaming>/brivolt-cli/config".
std::string config_folder(const AppFolders& folders);

}  // namespace config
