/*
 * Joins and splits paths purely as text, without asking the file system or tidying repeated
 * slashes.
 */
#include "platform/path.h"

namespace path {

std::string join(std::string_view base, std::string_view part) {
  std::string out(base);
  if (!out.empty() && out.back() != '/') out += '/';
  out += part;
  return out;
}

std::string parent(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  // Without this case, "/config.toml" would give "" instead of the root.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace path
