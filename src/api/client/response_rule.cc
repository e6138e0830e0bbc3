#include "api/client/response_rule.h"

#include <new>
#include <string_view>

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

// A head and the whole service text after it, escaped straight into one buffer sized
// ahead. A text too large for the memory left is named by its size instead.
CliError message_with_text(std::string head, std::string_view text) {
  try {
    ui::append_service_text(head, text);
  } catch (const std::bad_alloc&) {
    head += "(" + std::to_string(text.size()) + " bytes, too large to show in memory)";
  }
  return CliError::Api(std::move(head));
}

CliError status_failure(int status, const std::string& text) {
  json::Parsed<json::Value> parsed = json::parse_value(text);
  if (!parsed.ok()) return message_with_text("HTTP " + status_text(status) + ": ", text);
  if (std::optional<std::string> message = service_message(parsed.value()))
    return message_with_text({}, *message);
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

CliError out_of_memory_failure(std::size_t reply_size) {
  return CliError::Api("Failed to parse response: out of memory for a reply of " +
                       std::to_string(reply_size) + " bytes");
}

CliError download_failure(const std::string& text) {
  return message_with_text("Download failed: ", text);
}

}  // namespace api
