#pragma once

#include <string_view>

namespace project {

// A project name may hold only the ASCII lowercase letters, digits and the underscore; the
// empty name passes, and there is no length limit.
bool is_valid_name(std::string_view name);

}  // namespace project
