#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/config.h"
#include "platform/expected.h"

namespace config {

// What can go wrong with the store file; the text is what a failed save shows.
struct StoreError {
  enum class Kind {
    BadToml,
    CreateDirectory,
    LoadFile,
    BadDirectory,
    Serialize,
    WriteFile,
    ReadFile,
    OpenFile,
    SetPermissions,
  };
  Kind kind;
  std::string detail;  // only BadDirectory has one

  std::string text() const;
};

template <class T>
using StoreResult = Expected<T, StoreError>;

// The path of the store file, or BadDirectory.
StoreResult<std::string> store_path();

// The TOML text of a record: one `key = "value"` line per present field.
StoreResult<std::string> to_toml(const Config& config);

// Reads a record from TOML text; nothing when the text is not a usable record.
std::optional<Config> from_toml(std::string_view text);

// Writes the record to `path` (following a link to its target), creating its folders; see
// private_file::save for how the file itself is replaced.
std::optional<StoreError> write_config_file(const std::string& path, const Config& config);

// A path as shown in store errors: quoted, with backslashes and quotes escaped and bytes
// that cannot be shown written as escapes.
std::string debug_path(std::string_view path);

}  // namespace config
