#pragma once

#include <string>
#include <string_view>

namespace path {

// `base` and `part` with one slash between them, whether or not `base` ends with one
// ("/" and ".config" give "/.config"); an empty base gives `part` alone.
std::string join(std::string_view base, std::string_view part);

// The folder that holds `path`: "/" for a name right below the root, "" when the path names
// no folder at all.
std::string parent(const std::string& path);

}  // namespace path
