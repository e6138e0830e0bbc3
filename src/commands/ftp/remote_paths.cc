/*
 * Builds the server paths for archive entries by joining the base directory and the entry name as
 * text; nothing here contacts a server. SFTP callers first form the file path and then derive its
 * folders from that result, while FTP callers ask for folders and store path separately. Repeated
 * slashes vanish from the folder lists, yet stay in the file paths when they come from the name.
 */
#include "commands/ftp/remote_paths.h"

#include <algorithm>

#include "commands/ftp/deployment.h"

namespace ftp {
namespace {

std::string joined_to_base(std::string_view base, std::string_view path) {
  std::string out(base_stem(base));
  out += '/';
  out.append(path);
  return out;
}

// The pieces of a path between slashes, without the empty ones.
std::vector<std::string_view> pieces(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    // Without a further slash the length is npos, which takes the whole rest as the last piece.
    std::string_view piece = path.substr(0, slash);
    if (!piece.empty()) out.push_back(piece);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

}  // namespace

std::string sftp_file_path(std::string_view base, std::string_view name) {
  std::string path = base_is_set(base) ? joined_to_base(base, name) : "/" + std::string(name);
  // The replacement runs after the join, so backslashes in the base are turned as well.
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

std::vector<std::string> sftp_folders(std::string_view file_path) {
  std::vector<std::string_view> parts = pieces(file_path);
  std::vector<std::string> folders;
  bool absolute = !file_path.empty() && file_path.front() == '/';
  std::string folder = absolute ? "/" : "";
  if (absolute) folders.push_back(folder);
  // The last part is the file itself, so the loop stops before it.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    // A "." adds no folder, but ".." is kept as a part: "/www/a/../b.txt" ends with the folder
    // "/www/a/..".
    if (parts[i] == ".") continue;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    folder.append(parts[i]);
    folders.push_back(folder);
  }
  return folders;
}

std::vector<std::string> ftp_folder_prefixes(std::string_view base, std::string_view name) {
  std::size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) return {};
  std::string_view folder_part = name.substr(0, slash);
  std::string remote =
      base_is_set(base) ? joined_to_base(base, folder_part) : std::string(folder_part);
  std::vector<std::string> prefixes;
  std::string prefix;
  for (std::string_view piece : pieces(remote)) {
    prefix += '/';
    prefix.append(piece);
    prefixes.push_back(prefix);
  }
  return prefixes;
}

std::string ftp_store_path(std::string_view base, std::string_view name) {
  return base_is_set(base) ? joined_to_base(base, name) : std::string(name);
}

}  // namespace ftp
