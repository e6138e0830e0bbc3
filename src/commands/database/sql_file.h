#pragma once

#include <cstdint>
#include <string>

#include "error/result.h"

namespace database {

// The whole SQL file of an import, as UTF-8 text taken byte for byte (a byte-order mark
// stays). Anything but a folder is read to its end: a named pipe or /dev/stdin until its
// writer closes it, /dev/null as empty text. A folder ends with CliError::Io, as does a
// file that is not UTF-8, one that cannot be opened or read, and one larger than
// `memory_limit` bytes (or than what can be allocated).
Result<std::string> read_sql_file(const std::string& path, std::uint64_t memory_limit);

// The same within memory_limit() below.
Result<std::string> read_sql_file(const std::string& path);

// The most bytes this process can hold at all: the machine's memory and swap, within the
// process's own address-space and data limits and the largest text there can be.
std::uint64_t memory_limit();

}  // namespace database
