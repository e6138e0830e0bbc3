/*
 * Builds the user-facing message of an error by looking up its kind in one table of prefixes and
 * appending the payload.
 */
#include "error/cli_error.h"

namespace {

struct Prefix {
  CliError::Kind kind;
  const char* text;
};

// NotAuthenticated has its whole sentence here because its payload is empty; Other adds nothing to
// its payload.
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

std::string_view CliError::prefix() const {
  for (const Prefix& p : kPrefixes) {
    // The view refers to a string literal, so it stays valid after the error is gone.
    if (p.kind == kind_) return p.text;
  }
  return {};
}

std::string CliError::message() const {
  std::string_view head = prefix();
  std::string out;
  out.reserve(head.size() + detail_->size());
  out.append(head);
  out.append(*detail_);
  return out;
}
