#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>

namespace read_file {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { ::close(fd_); }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads to the end, whatever size the file claimed (files under /proc claim none, a pipe
// or a device none at all).
int read_to_end(int fd, std::uint64_t size_hint, std::uint64_t limit, std::string& text) {
  text.reserve(static_cast<std::size_t>(size_hint));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (static_cast<std::uint64_t>(n) > limit - text.size()) return EFBIG;
    text.append(buf, static_cast<std::size_t>(n));
  }
}

int read_open(int fd, Accept accept, std::uint64_t limit, std::string& text) {
  struct stat st;
  if (fstat(fd, &st) != 0) return errno;
  if (accept == Accept::RegularOnly && !S_ISREG(st.st_mode)) return kNotRegular;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  std::uint64_t hint = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  if (hint > limit) return EFBIG;
  try {
    return read_to_end(fd, hint, limit, text);
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  } catch (const std::length_error&) {
    return ENOMEM;
  }
}

}  // namespace

int whole(const std::string& path, Accept accept, std::string& text, std::uint64_t limit) {
  text.clear();
  int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY;
  if (accept == Accept::RegularOnly) flags |= O_NONBLOCK;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return errno;
  Descriptor file(fd);
  int failed = read_open(file.get(), accept, limit, text);
  if (failed) text = std::string();
  return failed;
}

}  // namespace read_file
