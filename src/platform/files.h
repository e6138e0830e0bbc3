#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

// Folders and files written as plain bytes below one folder that the caller named. That
// folder may be reached through links; below it nothing is followed: every step is taken
// from the descriptor of the folder above, one name at a time. No attributes are set
// beyond what the umask gives, except that a file written over keeps its permission bits
// and that folders may be asked to be made for their owner alone.
// Errors are the errno of the failing call.
namespace files {

// Who may use the folders that make_directories makes: as the umask gives, or their owner
// alone (0700) whatever the umask, for folders that hold the user's own files.
enum class NewFolders { AsUmask, OwnerOnly };

// Creates `path` and every missing folder above it, following links on the way (the
// caller named it); an existing folder is fine, as is "", and is left as it is.
int make_directories(const std::string& path, NewFolders access = NewFolders::AsUmask);

// An open folder, closed when dropped.
class Folder {
 public:
  Folder() = default;
  Folder(Folder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();

  // Opens `path` itself, following links.
  int open(const std::string& path);
  // The folder `name` (one component) right below, made when it is missing. ELOOP when
  // `name` is a link, EEXIST when anything else but a folder is there.
  int open_below(const std::string& name, Folder& child) const;
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The folders below one root, reached without following links. Most entries of an
// archive go to a folder used shortly before, so the folders opened are kept (a bounded
// number of descriptors) and reused without walking down again.
class Tree {
 public:
  // Makes `root` with its missing parents and opens it.
  int open(const std::string& root);
  // The folder at `relative` below the root (components separated by "/", none empty or
  // "."/".."; "" is the root itself), made where missing. On failure `*stopped` is the
  // part of `relative` up to the component that failed (ELOOP: a link is there).
  int folder(const std::string& relative, const Folder*& found, std::string* stopped);

 private:
  int walk(const std::string& relative, Folder& found, std::string* stopped) const;

  Folder root_;
  std::unordered_map<std::string, Folder> opened_;
};

// A file written afresh, never through what was at its name: whatever was there (a file,
// a link, a FIFO, a device, a socket) is removed first and a new file made, which holds
// at every moment a prefix of what is written. A file replaced this way keeps its
// permission bits; one that may not be written (as truncating it would fail) is an error,
// as is a folder at the name (EISDIR). Unlinking rather than truncating also keeps ext4
// from flushing the data of every rewritten file when it is closed.
class WriteFile {
 public:
  WriteFile() = default;
  WriteFile(const WriteFile&) = delete;
  WriteFile& operator=(const WriteFile&) = delete;
  ~WriteFile();

  // The file `name` (one component) right in `folder`.
  int open(const Folder& folder, const std::string& name);
  // All `size` bytes, across short writes and interruptions.
  int write(const char* data, std::size_t size);
  int close();

 private:
  int replace(int dir, const std::string& name);

  int fd_ = -1;
};

}  // namespace files
