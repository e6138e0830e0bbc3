#include "commands/generate/unpack.h"

#include <vector>

#include "platform/files.h"
#include "platform/path.h"
#include "platform/zip/archive.h"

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
    zip::Outcome<std::size_t> got = reader.read(buffer, sizeof buffer);
    if (const zip::Error* error = std::get_if<zip::Error>(&got)) return CliError::Io(error->reason);
    std::size_t n = std::get<std::size_t>(got);
    if (n == 0) return {};
    BRIVOLT_TRY(io_status(file.write(buffer, n)));
  }
}

Status write_file(zip::EntryReader& reader, const std::string& target) {
  BRIVOLT_TRY(io_status(files::make_directories(path::parent(target))));
  files::WriteFile file;
  BRIVOLT_TRY(io_status(file.open(target)));
  BRIVOLT_TRY(stream_to(reader, file));
  return io_status(file.close());
}

Status unpack_entry(const zip::Archive& archive, std::size_t index, const std::string& output) {
  auto reader = archive.open_entry(index);
  if (const zip::Error* error = std::get_if<zip::Error>(&reader))
    return CliError::Zip(error->text());
  const zip::EntryInfo& info = archive.info(index);
  if (!zip::is_enclosed(info.name)) return {};
  std::string target = path::join(output, target_below(info.name));
  if (info.is_directory()) return io_status(files::make_directories(target));
  return write_file(*std::get<0>(reader), target);
}

}  // namespace

std::string target_below(std::string_view name) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0; start <= name.size();) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part == "..") {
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
  zip::Outcome<zip::Archive> opened = zip::Archive::open(bytes);
  if (const zip::Error* error = std::get_if<zip::Error>(&opened))
    return CliError::Zip(error->text());
  const zip::Archive& archive = std::get<zip::Archive>(opened);
  BRIVOLT_TRY(io_status(files::make_directories(output)));
  for (std::size_t i = 0; i < archive.size(); ++i) BRIVOLT_TRY(unpack_entry(archive, i, output));
  return archive.size();
}

}  // namespace generate
