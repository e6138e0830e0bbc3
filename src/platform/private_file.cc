#include "platform/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/path.h"

namespace private_file {
namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;
// As many links as the kernel follows in one path before it gives ELOOP.
constexpr int kMaxLinks = 40;

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// What stands at the store path decides whether a save may go on: nothing yet, or a regular
// file that this user may write. The metadata alone decides: opening a FIFO to find out would
// block, and a device or a folder there is no store to replace.
bool store_may_be_written(const std::string& file) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode) && access(file.c_str(), W_OK) == 0;
}

// Failures of the temporary file that a write in place does not share: the folder takes no
// new file (permissions, a read-only mount), or the store is a mount point of its own.
bool in_place_may_work(int error) {
  for (int e : {EACCES, EPERM, EROFS, EBUSY, EXDEV}) {
    if (e == error) return true;
  }
  return false;
}

struct TempFileFailure {
  SaveError error;
  bool in_place_may_work;
};

void sync_folder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: the rename itself is already done
  ::close(fd);
}

std::optional<TempFileFailure> write_temp_and_rename(const std::string& dir,
                                                     const std::string& file,
                                                     std::string_view text) {
  // Named after the file it replaces, hidden, so that one left behind by a crash says whose.
  std::string name = file.substr(file.find_last_of('/') + 1);
  std::string temp = path::join(dir, "." + name + ".XXXXXX");
  int fd = mkostemp(temp.data(), O_CLOEXEC);  // created 0600
  if (fd < 0) return TempFileFailure{SaveError::OpenFile, in_place_may_work(errno)};
  auto fail = [&](SaveError kind) {
    ::close(fd);
    ::unlink(temp.c_str());
    return TempFileFailure{kind, false};
  };
  if (fchmod(fd, kOwnerOnly) != 0) return fail(SaveError::SetPermissions);
  if (!write_all(fd, text) || fsync(fd) != 0) return fail(SaveError::WriteFile);
  if (::close(fd) != 0 || std::rename(temp.c_str(), file.c_str()) != 0) {
    int cause = errno;
    ::unlink(temp.c_str());
    return TempFileFailure{SaveError::WriteFile, in_place_may_work(cause)};
  }
  sync_folder(dir);
  return std::nullopt;
}

// Rewrites the existing store; a failure after the truncation may leave it empty or partial,
// the price of saving at all where no temporary file can be used.
std::optional<SaveError> write_in_place(const std::string& file, std::string_view text) {
  // Without O_CREAT: a store that is missing here could not be made either.
  int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return SaveError::OpenFile;
  std::optional<SaveError> failed;
  if (fchmod(fd, kOwnerOnly) != 0) {
    failed = SaveError::SetPermissions;
  } else if (ftruncate(fd, 0) != 0 || !write_all(fd, text) || fsync(fd) != 0) {
    failed = SaveError::WriteFile;
  }
  if (::close(fd) != 0 && !failed) failed = SaveError::WriteFile;
  return failed;
}

}  // namespace

std::string link_target(const std::string& path) {
  std::string target = path;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    std::string next(PATH_MAX, '\0');
    ssize_t n = ::readlink(target.c_str(), next.data(), next.size());
    if (n < 0 || static_cast<std::size_t>(n) == next.size()) return path;
    next.resize(static_cast<std::size_t>(n));
    // A relative link names a file beside the link, not beside the working folder.
    target = next.front() == '/' ? next : path::join(path::parent(target), next);
  }
  return path;
}

std::optional<SaveError> save(const std::string& dir, const std::string& file,
                              std::string_view text) {
  if (!store_may_be_written(file)) return SaveError::OpenFile;
  std::optional<TempFileFailure> failed = write_temp_and_rename(dir, file, text);
  if (!failed) return std::nullopt;
  if (failed->in_place_may_work) return write_in_place(file, text);
  return failed->error;
}

}  // namespace private_file
