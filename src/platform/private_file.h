#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace private_file {

// Why a save failed.
enum class SaveError { OpenFile, SetPermissions, WriteFile };

// The file a path stands for: a link is followed, link by link, to the file it names,
// even one that does not exist yet, so that a linked store stays a link and its target is
// written. A link that cannot be read or that loops gives the path itself, which
// save then refuses to replace.
std::string link_target(const std::string& path);

// Puts `text` into the file at `file` (a link already followed to its target) in the folder
// `dir`, readable and writable by its owner only: the files the program keeps for the user
// (its configuration, the SSH host keys). Something at `file` that is not a regular file
// this user may write is refused (OpenFile) without being opened.
//
// The text goes to a temporary file beside the store, flushed and renamed over it, so that a
// failure leaves the old file whole. Where the folder takes no new file (read-only, or not
// this user's) or the store may not be renamed over (a file bind-mounted into a container),
// the existing file is rewritten in place instead, so that the new record is not lost.
std::optional<SaveError> save(const std::string& dir, const std::string& file,
                              std::string_view text);

}  // namespace private_file
