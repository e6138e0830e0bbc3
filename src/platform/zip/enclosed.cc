/*
 * Judges by its text alone whether a name stays below the folder it is joined to, without touching
 * the file system.
 */
#include <cstddef>
#include <string_view>

#include "platform/zip/archive.h"

namespace zip {
namespace {

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A separator ("/x", "\\server\share") or a drive ("C:", "C:\x") in front.
bool has_root(std::string_view name) {
  if (!name.empty() && is_separator(name[0])) return true;
  return name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':';
}

}  // namespace

bool is_enclosed(std::string_view name) {
  if (name.find('\0') != std::string_view::npos || has_root(name)) return false;
  std::size_t depth = 0;
  std::size_t start = 0;
  // The bound is inclusive: "a/" ends with an empty part at start 2, which changes nothing.
  while (start <= name.size()) {
    std::size_t end = start;
    while (end < name.size() && !is_separator(name[end])) ++end;
    std::string_view part = name.substr(start, end - start);
    if (part == "..") {
      // "a/../b" passes with depths 1, 0, 1; "../a" is refused at once, though it goes down again
      // later.
      if (depth == 0) return false;
      --depth;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace zip
