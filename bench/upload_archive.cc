// Uploads an archive file with deployment settings given as JSON, through the same upload
// that `generate --upload` runs, and nothing else: no service, no download.
//
//   upload_archive SETTINGS_JSON ARCHIVE_ZIP
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "api/models/models.h"
#include "commands/ftp/upload.h"

namespace {

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: upload_archive SETTINGS_JSON ARCHIVE_ZIP\n";
    return 2;
  }
  json::Parsed<FtpSettings> settings = FtpSettings::from_json(read_file(argv[1]));
  if (!settings.ok()) {
    std::cerr << "settings: " << settings.error() << "\n";
    return 2;
  }
  std::string archive = read_file(argv[2]);
  Result<ftp::UploadCounts> counts = ftp::upload(settings.value(), archive);
  if (!counts.ok()) {
    std::cerr << counts.error().message() << "\n";
    return 1;
  }
  std::fprintf(stderr, "%llu files, %llu bytes\n", static_cast<unsigned long long>(counts->files),
               static_cast<unsigned long long>(counts->bytes));
  return 0;
}
