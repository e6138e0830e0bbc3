/*
 * Words the errors for replies that do not become a record. An empty text is caught first, then a
 * status outside 2xx, whose JSON body is searched for the service's own message; a 2xx text that
 * the reader refuses is reported by parse_failure. Reply text quoted directly goes through
 * ui::service_text before it enters a message.
 */
#include "api/client/response_rule.h"

#include "api/client/status_text.h"
#include "api/client/truncate.h"
#include "ui/service_text.h"

namespace api {
namespace {

bool is_success(int status) {
  return status >= 200 && status <= 299;
}

// The service's own words for a failure: a string under "error", else one under "message".
// A present "error" that is not a string ends the search.
std::optional<std::string> service_message(const json::Value& value) {
  // Arrays, numbers and other valid JSON carry no message, so the caller reports the bare status.
  if (!value.is_object()) return std::nullopt;
  const json::Value* taken = value.find("error");
  if (taken == nullptr) taken = value.find("message");
  if (taken == nullptr || !taken->is_string()) return std::nullopt;
  return taken->as_string();
}

// Text that is not JSON is quoted after the status, a message found in JSON stands alone without
// the status, and any other JSON leaves only the status.
CliError status_failure(int status, const std::string& text) {
  json::Parsed<json::Value> parsed = json::parse_value(text);
  if (!parsed.ok())
    return CliError::Api("HTTP " + status_text(status) + ": " + ui::service_text(text));
  if (std::optional<std::string> message = service_message(parsed.value()))
    return CliError::Api(ui::service_text(*message));
  return CliError::Api("HTTP " + status_text(status));
}

}  // namespace

std::optional<CliError> reply_failure(int status, const std::string& final_url,
                                      const std::string& text) {
  // Tested before the status, so an empty 204 and an empty 401 get the same kind of error.
  if (text.empty()) {
    return CliError::Api("Empty response from server (HTTP " + status_text(status) +
                         "). URL: " + final_url);
  }
  if (!is_success(status)) return status_failure(status, text);
  return std::nullopt;
}

CliError parse_failure(const std::string& reader_error, std::string_view text) {
  // The cut comes before the cleaning, so the 200-byte limit counts bytes of the reply itself.
  return CliError::Api("Failed to parse response: " + reader_error +
                       ". Response was: " + ui::service_text(truncate_to_200(text)));
}

CliError download_failure(const std::string& text) {
  return CliError::Api("Download failed: " + ui::service_text(text));
}

}  // namespace api
