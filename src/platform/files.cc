#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/path.h"

namespace files {
namespace {

// Folders kept open by a Tree: far more than a generated archive has, far fewer than
// the usual limit of 1,024 descriptors.
constexpr std::size_t kKeptFolders = 128;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// Never an existing entry: what is at the name has been removed first.
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

bool is_directory(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Why `name` in `dir` could not be opened as a folder without following it.
int not_a_folder(int dir, const std::string& name, int error) {
  if (error != ELOOP && error != ENOTDIR) return error;
  struct stat info;
  if (::fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  return S_ISLNK(info.st_mode) ? ELOOP : EEXIST;
}

// 0 when `path` is now a folder this call made, with the access asked for; EEXIST for one
// that was there already; else the errno of the failed step.
int make_one(const std::string& path, NewFolders access) {
  mode_t mode = access == NewFolders::OwnerOnly ? S_IRWXU : 0777;
  if (::mkdir(path.c_str(), mode) != 0) return errno;
  // The umask may have taken bits the owner needs; the folder is new and ours.
  if (access == NewFolders::OwnerOnly && ::chmod(path.c_str(), mode) != 0) return errno;
  return 0;
}

}  // namespace

int make_directories(const std::string& path, NewFolders access) {
  if (path.empty()) return 0;
  int error = make_one(path, access);
  if (error == 0) return 0;
  if (error == EEXIST) return is_directory(path) ? 0 : EEXIST;
  if (error != ENOENT) return error;
  // A missing parent: make it, then this one (another process may have made it meanwhile).
  std::string above = path::parent(path);
  if (above.empty() || above == path) return error;
  if (int failed = make_directories(above, access)) return failed;
  error = make_one(path, access);
  return error == 0 || (error == EEXIST && is_directory(path)) ? 0 : error;
}

Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

int Folder::open(const std::string& path) {
  int fd = ::open(path.c_str(), kFolderFlags);
  if (fd < 0) return errno;
  *this = Folder();
  fd_ = fd;
  return 0;
}

int Folder::open_below(const std::string& name, Folder& child) const {
  int fd = ::openat(fd_, name.c_str(), kFolderFlags | O_NOFOLLOW);
  if (fd < 0 && errno == ENOENT) {
    // Made by another process meanwhile is as good as made here.
    if (::mkdirat(fd_, name.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    fd = ::openat(fd_, name.c_str(), kFolderFlags | O_NOFOLLOW);
  }
  if (fd < 0) return not_a_folder(fd_, name, errno);
  child = Folder();
  child.fd_ = fd;
  return 0;
}

int Tree::open(const std::string& root) {
  opened_.clear();
  if (int failed = make_directories(root)) return failed;
  return root_.open(root);
}

int Tree::folder(const std::string& relative, const Folder*& found, std::string* stopped) {
  if (relative.empty()) {
    found = &root_;
    return 0;
  }
  auto known = opened_.find(relative);
  if (known != opened_.end()) {
    found = &known->second;
    return 0;
  }
  Folder walked;
  int failed = walk(relative, walked, stopped);
  if (failed == EMFILE && !opened_.empty()) {
    // The descriptors kept are this process's to give back.
    opened_.clear();
    failed = walk(relative, walked, stopped);
  }
  if (failed) return failed;
  if (opened_.size() >= kKeptFolders) opened_.clear();
  found = &opened_.emplace(relative, std::move(walked)).first->second;
  return 0;
}

int Tree::walk(const std::string& relative, Folder& found, std::string* stopped) const {
  const Folder* at = &root_;
  Folder next;
  for (std::size_t start = 0; start < relative.size();) {
    std::size_t end = std::min(relative.find('/', start), relative.size());
    Folder below;
    if (int failed = at->open_below(relative.substr(start, end - start), below)) {
      *stopped = relative.substr(0, end);
      return failed;
    }
    next = std::move(below);
    at = &next;
    start = end + 1;
  }
  found = std::move(next);
  return 0;
}

WriteFile::~WriteFile() {
  if (fd_ >= 0) ::close(fd_);
}

int WriteFile::open(const Folder& folder, const std::string& name) {
  fd_ = ::openat(folder.fd(), name.c_str(), kCreateFlags, 0666);
  if (fd_ >= 0) return 0;
  if (errno != EEXIST) return errno;
  return replace(folder.fd(), name);
}

int WriteFile::replace(int dir, const std::string& name) {
  struct stat old;
  if (::fstatat(dir, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISDIR(old.st_mode)) return EISDIR;
  bool file = S_ISREG(old.st_mode);
  if (file && ::faccessat(dir, name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  if (::unlinkat(dir, name.c_str(), 0) != 0 && errno != ENOENT) return errno;
  mode_t mode = file ? (old.st_mode & 0777) : 0666;
  fd_ = ::openat(dir, name.c_str(), kCreateFlags, mode);
  if (fd_ < 0) return errno;
  // Exactly the old bits, whatever the umask takes away from a new file.
  if (file && ::fchmod(fd_, mode) != 0) return errno;
  return 0;
}

int WriteFile::write(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd_, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

int WriteFile::close() {
  int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace files
