#pragma once

#include <optional>
#include <string>

#include "error/result.h"

// The configuration record kept in the user's store file.
struct Config {
  std::string api_url;
  std::optional<std::string> access_token;
  std::optional<std::string> token_expires_at;
  std::optional<std::string> user_email;

  // The built-in service address and no sign-in.
  static Config defaults();

  bool operator==(const Config& o) const {
    return api_url == o.api_url && access_token == o.access_token &&
           token_expires_at == o.token_expires_at && user_email == o.user_email;
  }
};

namespace config {

// The built-in service address, "http://<host>:8000/cli".
const std::string& default_api_url();

// Reads the store file; never fails and never prints. A missing file is created with the
// defaults; any other trouble gives the defaults and leaves the file as it is.
Config load_config();

// Writes the whole record to the store file; failure is CliError::Config with the store's text.
Status save_config(const Config& config);

// The store file's path for display, or nothing when it cannot be determined.
std::optional<std::string> config_path();

}  // namespace config
