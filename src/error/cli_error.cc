#include "error/cli_error.h"


namespace {

struct Prefix {
  CliError::Kind kind;
  const char* text;
};

constexpr Prefix kPrefixes[] = {
    {CliError::Kind::Http, "HTTP request failed: "},
    {CliError::Kind::Config, "Configuration error: "},
    {CliError::Kind::Auth, "Authentication error: "},
    {CliError::Kind::Api, "API error: "},
    {CliError::Kind::Io, "File operation error: "},
    {CliError::Kind::Json, "JSON parsing error: "},
    {CliError::Kind::Zip, "ZIP operation error: "},
    {CliError::Kind::Ftp, "FTP/SSH error: "},
    {CliError::Kind::NotAuthenticated, "Not authenticated. Run 'brivolt auth login' first"},
    {CliError::Kind::Other, ""},
};

}  // namespace

std::string CliError::message() const {
  for (const Prefix& p : kPrefixes) {
    if (p.kind == kind_) return p.text + detail_;
  }
  return detail_;
}
