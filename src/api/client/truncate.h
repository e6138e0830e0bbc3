#pragma once

#include <string>
#include <string_view>

namespace api {

// The text whole when it is at most 200 bytes, else its longest prefix of whole UTF-8
// characters that fits in 200 bytes. Used to keep a quoted reply short in an error.
std::string truncate_to_200(std::string_view text);

}  // namespace api
