#include "commands/project/name_rule.h"

#include <algorithm>

namespace project {

bool is_valid_name(std::string_view name) {
  // Byte by byte: every byte of a non-ASCII character falls outside these ranges.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace project
