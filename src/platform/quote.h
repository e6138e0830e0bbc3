#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quote {

// A double-quoted string literal as JSON and TOML both write it: quotes, backslashes and
// control characters escaped, everything else (UTF-8 included) as is. TOML also forbids a
// raw DEL, which `escape_del` turns into \u007f.
std::string literal(std::string_view text, bool escape_del = false);

// The same literal's length, and the literal appended to `out`: a large text can be written
// into a buffer sized once, ahead.
std::size_t literal_size(std::string_view text, bool escape_del = false);
void append_literal(std::string& out, std::string_view text, bool escape_del = false);

// A text as error messages quote it: in double quotes; quotes and backslashes preceded by a
// backslash; line feed, carriage return, tab and NUL as \n \r \t \0; other control
// characters as \u{1b}; bytes that are not UTF-8 as \xFF. The result is one printable line.
std::string debug(std::string_view text);

// The byte length of the control character (Unicode's Cc: U+0000 to U+001F and U+007F to
// U+009F) that `text` starts with, its code point in `code`; 0 when it starts with none.
std::size_t control_at(std::string_view text, char32_t& code);

// Appends the escape of a code point: \u{...} in lower-case hex without leading zeros.
void append_escape(std::string& out, char32_t code);

}  // namespace quote
