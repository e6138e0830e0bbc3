#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace api {

// The JSON object of a request body: written compactly, keys in byte order whatever order
// they were added in, absent optional values left out rather than sent as null.
class RequestBody {
 public:
  RequestBody& text(std::string_view key, std::string_view value);
  RequestBody& number(std::string_view key, std::uint64_t value);
  // Add the key only when the value is present.
  RequestBody& optional_text(std::string_view key, const std::optional<std::string>& value);
  RequestBody& optional_number(std::string_view key, const std::optional<std::uint32_t>& value);

  std::string json() const;

 private:
  // Keys map to their already written JSON values; std::map orders std::string bytewise.
  std::map<std::string, std::string> members_;
};

// A JSON string literal for the text: quotes, backslashes and control characters escaped,
// everything else (UTF-8 included) as is.
std::string json_string(std::string_view text);

}  // namespace api
