#pragma once

#include <cstdint>
#include <string>

// Whole files read into memory: the stores the program keeps, and the files a user names.
namespace read_file {

// What may be read. The stores read only regular files: opening one never waits for a
// FIFO's writer, and a FIFO or device there is no store. A file the user names is read
// whatever it is but a folder, a pipe until its writer closes it, as cat does.
enum class Accept { RegularOnly, AnyButFolder };

// The failure given for something that is not a regular file where only one is read.
inline constexpr int kNotRegular = -1;

// Puts the whole file at `path` into `text` and gives 0; else the errno of the failed step
// (ENOENT: nothing there; EISDIR: a folder), kNotRegular, EFBIG when it holds more than
// `limit` bytes, or ENOMEM when the memory for it cannot be had.
int whole(const std::string& path, Accept accept, std::string& text,
          std::uint64_t limit = UINT64_MAX);

}  // namespace read_file
