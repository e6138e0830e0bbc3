#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/store.h"

namespace config {

// Creates `dir` and every missing folder above it; false when one cannot be made.
bool create_directories(const std::string& dir);

// Puts `text` into the store file at `file` (a link already followed to its target) in the
// folder `dir`, readable and writable by its owner only. Serves every file the program keeps
// beside its configuration. Something at `file` that is not a
// regular file this user may write is refused (OpenFile) without being opened.
//
// The text goes to a temporary file beside the store, flushed and renamed over it, so that a
// failure leaves the old store whole. Where the folder takes no new file (read-only, or not
// this user's) or the store may not be renamed over (a file bind-mounted into a container),
// the existing file is rewritten in place instead, so that the new record is not lost.
std::optional<StoreError> put_store_text(const std::string& dir, const std::string& file,
                                         std::string_view text);

}  // namespace config
