#pragma once

#include <string>
#include <string_view>

namespace quote {

// A double-quoted string literal as JSON and TOML both write it: quotes, backslashes and
// control characters escaped, everything else (UTF-8 included) as is. TOML also forbids a
// raw DEL, which `escape_del` turns into \u007f.
std::string literal(std::string_view text, bool escape_del = false);

// A text as error messages quote it: in double quotes; quotes and backslashes preceded by a
// backslash; line feed, carriage return, tab and NUL as \n \r \t \0; other control
// characters as \u{1b}; bytes that are not UTF-8 as \xFF. The result is one printable line.
std::string debug(std::string_view text);

}  // namespace quote
