#pragma once

#include <string>
#include <string_view>

namespace text {

// The text in upper case by Unicode's full mapping, which may lengthen it ("ß" gives "SS").
// Bytes that are not UTF-8 are kept as they are.
std::string to_upper(std::string_view utf8_text);

}  // namespace text
