// Writes the benchmarks' project list (always the same text) to a file, or parses such a file
// with simdjson's DOM, the yardstick for reading it:
//   project_list_file write <path>
//   project_list_file simdjson <path>   load and parse
//   project_list_file load <path>       load only, to take the load out of the parse's time
#include <simdjson.h>

#include <cstdio>
#include <string>

#include "project_list_gen.h"

namespace {

int write_list(const char* path) {
  std::string text = make_project_list(kBenchProjects);
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return 1;
  bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  ok = std::fclose(out) == 0 && ok;
  std::printf("%zu bytes, %zu projects\n", text.size(), kBenchProjects);
  return ok ? 0 : 1;
}

int read_list(const char* path, bool parse) {
  simdjson::padded_string text;
  if (simdjson::padded_string::load(path).get(text)) return 1;
  if (!parse) return text.size() == 0 ? 1 : 0;
  simdjson::dom::parser parser;
  simdjson::dom::element doc;
  if (parser.parse(text).get(doc)) return 1;
  return doc["projects"].get_array().size() == kBenchProjects ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: project_list_file write|simdjson|load <path>\n");
    return 2;
  }
  std::string what = argv[1];
  if (what == "write") return write_list(argv[2]);
  if (what == "simdjson" || what == "load") return read_list(argv[2], what == "simdjson");
  return 2;
}
