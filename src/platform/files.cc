/*
 * Creates folder chains and overwrites files in place, reporting errors as errno values. A
 * WriteFile notes the old size in open, counts bytes in write, and compares the two in
 * cut_to_length, which both close and the destructor reach.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/path.h"

namespace files {
namespace {

bool is_directory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int make_directories(const std::string& path) {
  if (path.empty() || ::mkdir(path.c_str(), 0777) == 0) return 0;
  int error = errno;
  if (error == EEXIST) return is_directory(path) ? 0 : EEXIST;
  if (error != ENOENT) return error;
  // A missing parent: make it, then this one (another process may have made it meanwhile).
  std::string above = path::parent(path);
  // For "a/b/c/" the parent is "a/b/c", so the recursion makes the folder itself and the mkdir
  // below meets EEXIST, which counts as success. An empty or unchanged parent ends the recursion.
  if (above.empty() || above == path) return error;
  if (int failed = make_directories(above)) return failed;
  if (::mkdir(path.c_str(), 0777) == 0) return 0;
  error = errno;
  return error == EEXIST && is_directory(path) ? 0 : error;
}

WriteFile::~WriteFile() {
  if (fd_ < 0) return;
  (void)cut_to_length();
  ::close(fd_);
}

int WriteFile::open(const std::string& path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) return errno;
  struct stat info;
  if (::fstat(fd_, &info) != 0) return errno;
  // Only a regular file has a length to cut (truncation leaves anything else alone too).
  if (S_ISREG(info.st_mode)) old_size_ = static_cast<std::uint64_t>(info.st_size);
  return 0;
}

int WriteFile::write(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd_, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    data += written;
    size -= static_cast<std::size_t>(written);
    written_ += static_cast<std::uint64_t>(written);
  }
  return 0;
}

int WriteFile::cut_to_length() {
  if (old_size_ <= written_) return 0;
  // With 22 old bytes and 3 written, the file is cut to 3; recording that length turns a repeated
  // call into a no-op.
  old_size_ = written_;
  return ::ftruncate(fd_, static_cast<off_t>(written_)) == 0 ? 0 : errno;
}

int WriteFile::close() {
  int cut = cut_to_length();
  int fd = fd_;
  // Cleared before the descriptor is closed, so the destructor cannot close the same number again
  // after another open has reused it.
  fd_ = -1;
  int closed = ::close(fd) == 0 ? 0 : errno;
  // The descriptor is closed even when the cut failed, and the earlier error is the one reported.
  return cut != 0 ? cut : closed;
}

}  // namespace files
