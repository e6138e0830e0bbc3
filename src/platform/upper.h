#pragma once

#include <string>
#include <string_view>

namespace unicode {

// The text in upper case by Unicode's full mapping: "sftp" gives "SFTP", "ß" gives "SS",
// "ﬁ" gives "FI". Bytes that are not UTF-8 are kept as they are.
std::string to_upper(std::string_view text);

}  // namespace unicode
