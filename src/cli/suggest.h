#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Suggestions of the nearest valid name for a mistyped one.
namespace cli {

// Jaro similarity of two byte strings, 0 (nothing alike) to 1 (equal).
double jaro(std::string_view a, std::string_view b);

// The candidate most like `word`, when one is alike enough to be a likely typo.
std::optional<std::string> nearest(std::string_view word,
                                   const std::vector<std::string>& candidates);

}  // namespace cli
