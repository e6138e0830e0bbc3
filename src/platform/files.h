#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Folders and files written as plain bytes: no links followed into being, no attributes
// set beyond what the umask gives. Errors are the errno of the failing call.
namespace files {

// Creates `path` and every missing folder above it; an existing folder is fine, as is "".
int make_directories(const std::string& path);

// A file opened for writing, created or truncated: once closed (or dropped) it holds what
// was written and nothing else. An existing file is written over in place and cut to
// length at the end, rather than truncated to nothing first: on ext4, a file emptied by a
// truncation has its data flushed to the disk when it is closed, which makes rewriting
// thousands of files several times slower.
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
  int cut_to_length();

  int fd_ = -1;
  std::uint64_t written_ = 0;
  std::uint64_t old_size_ = 0;
};

}  // namespace files
