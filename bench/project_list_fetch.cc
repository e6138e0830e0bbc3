// Fetches the project list through the real client, as `brivolt project list` does before it
// prints: one GET, the reply decoded and read into ProjectListResponse. Prints the number of
// projects read. Usage: project_list_fetch <api_url> <token>
#include <cstdio>
#include <memory>
#include <string>

#include "api/client/api_client.h"
#include "platform/runtime.h"

namespace {

int fetch(const char* api_url, const char* token) {
  Result<ApiClient> client = ApiClient::create(Config{api_url, token, std::nullopt, std::nullopt});
  if (!client.ok()) {
    std::fprintf(stderr, "%s\n", client.error().message().c_str());
    return 1;
  }
  Result<ProjectListResponse> list = client->get_projects();
  if (!list.ok()) {
    std::fprintf(stderr, "%s\n", list.error().message().c_str());
    return 1;
  }
  std::printf("%zu projects\n", list->projects.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: project_list_fetch <api_url> <token>\n");
    return 2;
  }
  std::string error;
  std::unique_ptr<Runtime> runtime = Runtime::build(0, &error);
  if (!runtime) return 101;
  return runtime->block_on([&] { return fetch(argv[1], argv[2]); });
}
