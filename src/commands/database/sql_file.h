#pragma once

#include <cstdint>
#include <string>

#include "error/result.h"

namespace database {

// The whole SQL file of an import, as UTF-8 text taken byte for byte (a byte-order mark
// stays). Only a regular file is read: a folder, a named pipe or a device ends with
// CliError::Io at once, without waiting for a writer; so does a file that is not UTF-8,
// one that cannot be opened or read, and one larger than `memory_limit` bytes.
Result<std::string> read_sql_file(const std::string& path, std::uint64_t memory_limit);

// The same within memory_limit() below.
Result<std::string> read_sql_file(const std::string& path);

// The most bytes this process can hold at all: the machine's memory and swap, within the
// process's own address-space and data limits and the largest text there can be.
std::uint64_t memory_limit();

}  // namespace database
