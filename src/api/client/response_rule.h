#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "api/json/parsed.h"
#include "api/json/value.h"
#include "error/result.h"

// The one rule by which every JSON reply of the service becomes a record or a CliError,
// as a pure function of the status, the final URL and the decoded reply text. The service's
// text in these errors is made safe for the terminal here (ui/service_text.h).
namespace api {

// The failure of a reply that is never read as a record: an empty text (whatever the
// status), or a status outside 200-299. Nothing for a non-empty 2xx reply.
std::optional<CliError> reply_failure(int status, const std::string& final_url,
                                      const std::string& text);

// The error of a 2xx reply that does not read as the expected record.
CliError parse_failure(const std::string& reader_error, std::string_view text);

// The error of a reply whose text or records do not fit in the memory left.
CliError out_of_memory_failure(std::size_t reply_size);

// The error of a download answered with a status outside 200-299.
CliError download_failure(const std::string& text);

// How a reply text is read as T: each record by its own reader, "any JSON" untyped.
template <class T>
json::Parsed<T> read_reply(std::string_view text) {
  return T::from_json(text);
}
template <>
inline json::Parsed<json::Value> read_reply<json::Value>(std::string_view text) {
  return json::parse_value(text);
}

template <class T>
Result<T> handle_response(int status, const std::string& final_url, const std::string& text) {
  if (std::optional<CliError> failure = reply_failure(status, final_url, text))
    return std::move(*failure);
  json::Parsed<T> parsed = read_reply<T>(text);
  if (!parsed.ok()) return parse_failure(parsed.error(), text);
  return std::move(parsed.value());
}

}  // namespace api
