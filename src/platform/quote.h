#pragma once

#include <string>
#include <string_view>

namespace quote {

// A double-quoted string literal as JSON and TOML both write it: quotes, backslashes and
// control characters escaped, everything else (UTF-8 included) as is. TOML also forbids a
// raw DEL, which `escape_del` turns into \u007f.
std::string literal(std::string_view text, bool escape_del = false);

}  // namespace quote
