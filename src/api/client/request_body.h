#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "error/result.h"

namespace api {

// The JSON object of a request body: written compactly, keys in byte order whatever order
// they were added in, absent optional values left out rather than sent as null. Texts are
// not copied when added: they are read when json() writes them, so they must outlive it.
class RequestBody {
 public:
  RequestBody& text(std::string_view key, std::string_view value);
  RequestBody& number(std::string_view key, std::uint64_t value);
  // Add the key only when the value is present.
  RequestBody& optional_text(std::string_view key, const std::optional<std::string>& value);
  RequestBody& optional_number(std::string_view key, const std::optional<std::uint32_t>& value);

  // The whole object, escaped straight into one buffer allocated once at its final size (an
  // imported SQL file may be most of the memory there is). A buffer that cannot be had is
  // CliError::Http, as a request that cannot be built.
  Result<std::string> json() const;

 private:
  struct Value {
    std::string_view text;  // a JSON string, for a text
    std::string number;     // the digits, for a number
    bool is_text;
  };
  std::size_t size() const;
  void write(std::string& out) const;

  // std::map orders std::string bytewise.
  std::map<std::string, Value> members_;
};

// A JSON string literal for the text: quotes, backslashes and control characters escaped,
// everything else (UTF-8 included) as is.
std::string json_string(std::string_view text);

}  // namespace api
