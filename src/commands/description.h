#pragma once

#include <optional>
#include <string>

#include "error/result.h"

namespace commands {

// The description as given, else asked for ("Description (optional)"); an empty answer
// means none, while an empty --description is an empty one.
Result<std::optional<std::string>> description_or_ask(const std::optional<std::string>& given);

}  // namespace commands
