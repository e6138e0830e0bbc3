#include "commands/generate/unpack.h"

#include <cerrno>
#include <vector>

#include "platform/files.h"
#include "platform/os_error.h"
#include "platform/path.h"
#include "platform/zip/archive.h"
#include "ui/service_text.h"

namespace generate {
namespace {

// The size of the buffer that every entry streams through.
constexpr std::size_t kBuffer = 8192;

Status io_status(int error) {
  if (error == 0) return {};
  return CliError::Io(os_error_text(error));
}

Status stream_to(zip::EntryReader& reader, files::WriteFile& file) {
  char buffer[kBuffer];
  for (;;) {
    Expected<std::size_t, zip::Error> got = reader.read(buffer, sizeof buffer);
    if (!got.ok()) return CliError::Io(got.error().reason);
    std::size_t n = got.value();
    if (n == 0) return {};
    BRIVOLT_TRY(io_status(file.write(buffer, n)));
  }
}

// One unpacking run, below the output folder. Nothing below it is followed: a link where a
// folder is needed stops the run, one where a file goes is replaced by the file.
class Unpacker {
 public:
  Unpacker(const zip::Archive& archive, std::string output)
      : archive_(archive), output_(std::move(output)) {}

  Status run() {
    BRIVOLT_TRY(io_status(tree_.open(output_)));
    for (std::size_t i = 0; i < archive_.size(); ++i) BRIVOLT_TRY(unpack_entry(i));
    return {};
  }

 private:
  Status unpack_entry(std::size_t index) {
    auto reader = archive_.open_entry(index);
    if (!reader.ok()) return CliError::Zip(reader.error().text());
    const zip::EntryInfo& info = archive_.info(index);
    if (!zip::is_enclosed(info.name)) return {};
    std::string target = target_below(info.name);
    if (info.is_directory()) {
      Result<const files::Folder*> made = folder(target, info.name);
      return made.ok() ? Status() : made.error();
    }
    return write_file(*reader.value(), target, info.name);
  }

  Status write_file(zip::EntryReader& reader, const std::string& target, const std::string& entry) {
    std::size_t slash = target.find_last_of('/');
    std::string above = slash == std::string::npos ? "" : target.substr(0, slash);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // A file whose name comes back to the output folder itself.
    if (name.empty()) return io_status(EISDIR);
    Result<const files::Folder*> below = folder(above, entry);
    if (!below.ok()) return below.error();
    files::WriteFile file;
    BRIVOLT_TRY(io_status(file.open(**below, name)));
    BRIVOLT_TRY(stream_to(reader, file));
    return io_status(file.close());
  }

  Result<const files::Folder*> folder(const std::string& relative, const std::string& entry) {
    const files::Folder* found = nullptr;
    std::string stopped;
    int failed = tree_.folder(relative, found, &stopped);
    if (failed == ELOOP)
      return CliError::Io(
          "Link where a folder is needed: " + path::join(output_, ui::service_text(stopped)) +
          " (entry " + ui::service_text(entry) + ")");
    if (failed != 0) return CliError::Io(os_error_text(failed));
    return found;
  }

  const zip::Archive& archive_;
  std::string output_;
  files::Tree tree_;
};

}  // namespace

std::string target_below(std::string_view name) {
  std::vector<std::string_view> parts;
  // `<=` lets a name that ends in a separator yield one last empty part, which is dropped: for
  // "dir/" the second round starts at 4, the size, and sets `start` to 5, ending the loop.
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part == "..") {
      // With nothing left to take away, ".." is ignored, so the result never begins with "..".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (std::string_view part : parts) out = path::join(out, part);
  return out;
}

Result<std::size_t> unpack_archive(std::string_view bytes, const std::string& output) {
  Expected<zip::Archive, zip::Error> opened = zip::Archive::open(bytes);
  if (!opened.ok()) return CliError::Zip(opened.error().text());
  const zip::Archive& archive = opened.value();
  BRIVOLT_TRY(Unpacker(archive, output).run());
  return archive.size();
}

}  // namespace generate
