/*
 * Finds the store file, converts the record to and from TOML, and writes it. The writer emits its
 * few lines by hand, while the reader uses toml++, so both must agree on keys and escapes.
 * Failures on the path and on writing come back as a StoreError, whereas unusable text simply
 * gives no record.
 */
#include "config/store.h"

#define TOML_HEADER_ONLY 1
// Without exceptions, toml::parse returns a result that must be tested before its table is used,
// as from_toml does.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "config/folders.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/private_file.h"
#include "platform/quote.h"
#include "platform/utf8.h"

namespace config {
namespace {

struct KindText {
  StoreError::Kind kind;
  const char* text;
};

// Looked up by kind, so the order is free. Only the BadDirectory text ends in a colon and a space,
// because a detail follows it.
constexpr KindText kKindTexts[] = {
    {StoreError::Kind::BadToml, "Bad TOML data"},
    {StoreError::Kind::CreateDirectory, "Failed to create directory"},
    {StoreError::Kind::LoadFile, "Failed to load configuration file"},
    {StoreError::Kind::BadDirectory, "Bad configuration directory: "},
    {StoreError::Kind::Serialize, "Failed to serialize configuration data into TOML"},
    {StoreError::Kind::WriteFile, "Failed to write configuration file"},
    {StoreError::Kind::ReadFile, "Failed to read configuration file"},
    {StoreError::Kind::OpenFile, "Failed to open configuration file"},
    {StoreError::Kind::SetPermissions, "Failed to set configuration file permissions"},
};

StoreError error(StoreError::Kind kind, std::string detail = {}) {
  return {kind, std::move(detail)};
}

StoreError::Kind save_error_kind(private_file::SaveError failed) {
  switch (failed) {
    case private_file::SaveError::OpenFile:
      return StoreError::Kind::OpenFile;
    case private_file::SaveError::SetPermissions:
      return StoreError::Kind::SetPermissions;
    case private_file::SaveError::WriteFile:
      break;
  }
  return StoreError::Kind::WriteFile;
}

// Points at the value instead of copying it, so a Field must not outlive the record it was made
// from.
struct Field {
  const char* key;
  const std::optional<std::string>* value;
};

}  // namespace

std::string StoreError::text() const {
  for (const KindText& k : kKindTexts) {
    if (k.kind == kind) return k.text + detail;
  }
  // Reached only for a kind that the table lacks.
  return detail;
}

std::string debug_path(std::string_view path) {
  return quote::debug(path);
}

StoreResult<std::string> store_path() {
  std::optional<AppFolders> folders = app_folders();
  if (!folders) {
    return error(StoreError::Kind::BadDirectory, "could not determine home directory path");
  }
  std::string folder = config_folder(*folders);
  if (!utf8::is_valid(folder)) {
    return error(StoreError::Kind::BadDirectory, debug_path(folder) + " is not valid Unicode");
  }
  return path::join(folder, "config.toml");
}

StoreResult<std::string> to_toml(const Config& config) {
  // Copied into an optional so that the required field fits the same loop as the others. It always
  // has a value, so its line is written even when the address is empty.
  std::optional<std::string> api_url = config.api_url;
  const Field fields[] = {
      {"api_url", &api_url},
      {"access_token", &config.access_token},
      {"token_expires_at", &config.token_expires_at},
      {"user_email", &config.user_email},
  };
  std::string out;
  for (const Field& f : fields) {
    // Absent and empty differ: an unset access_token gives no line, an empty one gives
    // access_token = "" and is read back as present.
    if (!f.value->has_value()) continue;
    if (!utf8::is_valid(**f.value)) return error(StoreError::Kind::Serialize);
    out += f.key;
    out += " = ";
    out += quote::literal(**f.value, /*escape_del=*/true);
    out += '\n';
  }
  return out;
}

std::optional<Config> from_toml(std::string_view text) {
  toml::parse_result parsed = toml::parse(text);
  if (!parsed) return std::nullopt;
  const toml::table& table = parsed.table();
  const toml::node* api_url = table.get("api_url");
  // The address is the one required key; without it, or with another type, the whole text is
  // refused.
  if (!api_url || !api_url->is_string()) return std::nullopt;
  Config config;
  config.api_url = api_url->as_string()->get();
  const std::pair<const char*, std::optional<std::string>*> optional_fields[] = {
      {"access_token", &config.access_token},
      {"token_expires_at", &config.token_expires_at},
      {"user_email", &config.user_email},
  };
  for (const auto& [key, slot] : optional_fields) {
    const toml::node* node = table.get(key);
    if (!node) continue;
    // One known key of the wrong type discards the whole record, including fields already filled
    // in. A missing key just leaves its slot empty.
    if (!node->is_string()) return std::nullopt;
    *slot = node->as_string()->get();
  }
  return config;
}

std::optional<StoreError> write_config_file(const std::string& path, const Config& config) {
  // The folder is taken from the link's target, not from the link, so the file is saved beside the
  // real store.
  std::string target = private_file::link_target(path);
  std::string dir = path::parent(target);
  if (dir.empty() || target.back() == '/' || dir == target) {
    return error(StoreError::Kind::BadDirectory, debug_path(path) + " is a root or prefix");
  }
  if (files::make_directories(dir, files::NewFolders::OwnerOnly) != 0)
    return error(StoreError::Kind::CreateDirectory);
  // Serialized before the save, so a record with invalid UTF-8 leaves the existing file as it was,
  // though its folders may have been created by then.
  StoreResult<std::string> text = to_toml(config);
  if (!text.ok()) return text.error();
  std::optional<private_file::SaveError> failed = private_file::save(dir, target, text.value());
  if (!failed) return std::nullopt;
  return error(save_error_kind(*failed));
}

}  // namespace config
