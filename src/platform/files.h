#pragma once

#include <cstddef>
#include <string>

// Folders and files written as plain bytes: no links followed into being, no attributes
// set beyond what the umask gives. Errors are the errno of the failing call.
namespace files {

// Creates `path` and every missing folder above it; an existing folder is fine, as is "".
int make_directories(const std::string& path);

// A file opened for writing, created or truncated; closed at the latest when dropped.
class WriteFile {
 public:
  WriteFile() = default;
  WriteFile(const WriteFile&) = delete;
  WriteFile& operator=(const WriteFile&) = delete;
  ~WriteFile();

  int open(const std::string& path);
  // All `size` bytes, across short writes and interruptions.
  int write(const char* data, std::size_t size);
  int close();

 private:
  int fd_ = -1;
};

}  // namespace files
