#include "commands/ftp/archive_files.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "commands/ftp/deployment.h"
#include "platform/zip/archive.h"
#include "ui/service_text.h"
#include "ui/status.h"

namespace ftp {
namespace {

// The declared size is only a hint: the buffer grows past it if the data does, and an
// archive that claims far more than it holds cannot make it reserve more than this.
constexpr std::uint64_t kMaxReserve = 64u << 20;
constexpr std::size_t kChunk = 256u << 10;

// Where even the hint cannot be had, the buffer grows with the data instead.
void reserve_for(std::string& data, std::uint64_t declared) {
  try {
    data.reserve(static_cast<std::size_t>(std::min(declared, kMaxReserve)));
  } catch (const std::bad_alloc&) {
  }
}

Result<std::string> read_all(zip::EntryReader& reader, std::string& data) {
  std::unique_ptr<char[]> chunk(new char[kChunk]);
  for (;;) {
    Expected<std::size_t, zip::Error> got = reader.read(chunk.get(), kChunk);
    if (!got.ok()) {
      return step_error("Failed to read file content: " + got.error().text());
    }
    std::size_t n = got.value();
    if (n == 0) return std::move(data);
    data.append(chunk.get(), n);
  }
}

// An entry larger than the memory left is an error of its own, never an abort.
Result<std::string> read_whole(zip::EntryReader& reader, std::uint64_t declared) {
  std::string data;
  reserve_for(data, declared);
  try {
    return read_all(reader, data);
  } catch (const std::bad_alloc&) {
    return step_error("Failed to read file content: out of memory after " +
                      std::to_string(data.size()) + " bytes");
  }
}

// Opens the entry first, as every entry is opened, before deciding to skip it.
Status send_entry(const zip::Archive& archive, std::size_t index, FileSink& sink,
                  const FileSink::Sent& sent) {
  Expected<std::unique_ptr<zip::EntryReader>, zip::Error> reader = archive.open_entry(index);
  if (!reader.ok()) {
    return step_error("Failed to extract file: " + reader.error().text());
  }
  const zip::EntryInfo& info = archive.info(index);
  if (info.is_directory() || !zip::is_enclosed(info.name)) return {};
  BRIVOLT_TRY(sink.make_folders(info.name));
  Result<std::string> data = read_whole(*reader.value(), info.uncompressed_size);
  if (!data.ok()) return data.error();
  return sink.send(info.name, std::move(data).value(), sent);
}

}  // namespace

Result<UploadCounts> send_archive(std::string_view bytes, FileSink& sink) {
  Expected<zip::Archive, zip::Error> opened = zip::Archive::open(bytes);
  if (!opened.ok()) {
    return step_error("Failed to read ZIP: " + opened.error().text());
  }
  const zip::Archive& archive = opened.value();
  UploadCounts counts;
  FileSink::Sent sent = [&counts](const std::string& name, std::uint64_t bytes) {
    ui::print_info("  📤 " + ui::service_text(name));
    counts.files += 1;
    counts.bytes += bytes;
  };
  for (std::size_t i = 0; i < archive.size(); ++i) {
    BRIVOLT_TRY(send_entry(archive, i, sink, sent));
  }
  return counts;
}

}  // namespace ftp
