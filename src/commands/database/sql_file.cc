#include "commands/database/sql_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <stdexcept>

#include "platform/os_error.h"
#include "platform/utf8.h"

namespace database {
namespace {

constexpr const char* kTooLarge = "the file is too large to read into memory";

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { ::close(fd_); }
  int get() const { return fd_; }

 private:
  int fd_;
};

CliError system_error(int errnum) {
  return CliError::Io(os_error_text(errnum));
}

// Reads to the end of the file, whatever size it claimed (files under /proc claim none, a
// pipe or a device none at all).
Result<std::string> read_to_end(int fd, std::uint64_t size_hint, std::uint64_t limit) {
  std::string text;
  text.reserve(static_cast<std::size_t>(size_hint));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_error(errno);
    if (n == 0) return text;
    if (static_cast<std::uint64_t>(n) > limit - text.size()) return CliError::Io(kTooLarge);
    text.append(buf, static_cast<std::size_t>(n));
  }
}

// A folder reads as the system's own "Is a directory"; anything else is read to its end, a
// pipe until its writer closes it. Only a regular file's size tells what is coming.
Result<std::string> read_open_file(int fd, std::uint64_t limit) {
  struct stat st;
  if (fstat(fd, &st) != 0) return system_error(errno);
  if (S_ISDIR(st.st_mode)) return system_error(EISDIR);
  std::uint64_t hint = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  if (hint > limit) return CliError::Io(kTooLarge);
  try {
    return read_to_end(fd, hint, limit);
  } catch (const std::bad_alloc&) {
    return CliError::Io(kTooLarge);
  } catch (const std::length_error&) {
    return CliError::Io(kTooLarge);
  }
}

std::uint64_t saturating_product(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product;
  if (__builtin_mul_overflow(a, b, &product)) return UINT64_MAX;
  return product;
}

}  // namespace

Result<std::string> read_sql_file(const std::string& path, std::uint64_t memory_limit) {
  // Opening a named pipe waits for its writer, as cat does.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return system_error(errno);
  FileDescriptor file(fd);
  Result<std::string> text = read_open_file(file.get(), memory_limit);
  if (text.ok() && !utf8::is_valid(*text)) {
    return CliError::Io("stream did not contain valid UTF-8");
  }
  return text;
}

Result<std::string> read_sql_file(const std::string& path) {
  return read_sql_file(path, memory_limit());
}

std::uint64_t memory_limit() {
  std::uint64_t limit = std::string().max_size();
  struct sysinfo info;
  if (sysinfo(&info) == 0) {
    std::uint64_t units = static_cast<std::uint64_t>(info.totalram) + info.totalswap;
    limit = std::min(limit, saturating_product(units, std::max(info.mem_unit, 1u)));
  }
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit rl;
    if (getrlimit(resource, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) {
      limit = std::min<std::uint64_t>(limit, rl.rlim_cur);
    }
  }
  return limit;
}

}  // namespace database
