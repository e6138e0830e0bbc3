#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "error/result.h"

namespace generate {

// Unpacks every entry of the archive below `output`, which is made first with its missing
// parents (and may be a link). Entries whose names are not enclosed are skipped; directory
// entries make folders; files are made afresh and get the entry's data, nothing else.
// Below `output` no link is followed: a link where a folder is needed is an error naming
// the entry; a link, FIFO, device or socket where a file goes is replaced by the file. A
// file written over keeps its permission bits and holds at every moment a prefix of its
// new data. The result is the number of entries, skipped ones included. Opening the
// archive or an entry fails with CliError::Zip, folders, files and reading the data with
// CliError::Io; what was written before a failure stays.
Result<std::size_t> unpack_archive(std::string_view archive, const std::string& output);

// Where an enclosed entry name goes below the output folder: its components (split at "/"
// and "\"), "." and empty ones dropped, each ".." taking away the one before.
std::string target_below(std::string_view name);

}  // namespace generate
