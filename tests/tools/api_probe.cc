// Test tool: calls one ApiClient operation against the service at the given address and
// prints its outcome, so end-to-end tests can check every operation through the real client.
//
//   api_probe <api_url> <token|-> <operation> [arguments...] [+ <operation> [arguments...]]...
//
// Operations joined by "+" run one after another on the same client, as the requests of
// one command do. An argument "-" is an absent optional value. On success it prints "ok" (and the
// reply's `success` where the record has one; the download writes the archive bytes instead); on
// failure the error's message on standard error, with exit status 1.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "api/client/api_client.h"
#include "platform/runtime.h"

namespace {

using Args = std::vector<std::string>;

std::optional<std::string> opt(const std::string& arg) {
  if (arg == "-") return std::nullopt;
  return arg;
}
std::uint64_t id(const std::string& arg) {
  return std::stoull(arg);
}
std::optional<std::uint32_t> opt_u32(const std::string& arg) {
  if (arg == "-") return std::nullopt;
  return static_cast<std::uint32_t>(std::stoul(arg));
}

template <class T, class = void>
struct has_success : std::false_type {};
template <class T>
struct has_success<T, std::void_t<decltype(std::declval<T>().success)>> : std::true_type {};

template <class T>
int report(const Result<T>& result) {
  if (!result.ok()) {
    std::fprintf(stderr, "%s\n", result.error().message().c_str());
    return 1;
  }
  if constexpr (std::is_same_v<T, std::string>) {
    std::fwrite(result.value().data(), 1, result.value().size(), stdout);
  } else if constexpr (has_success<T>::value) {
    std::printf("ok success=%s\n", result.value().success ? "true" : "false");
  } else {
    std::printf("ok\n");
  }
  return 0;
}

using Operation = std::function<int(ApiClient&, const Args&)>;

const std::map<std::string, std::pair<std::size_t, Operation>>& operations() {
  static const std::map<std::string, std::pair<std::size_t, Operation>> table = {
      {"login", {2, [](ApiClient& c, const Args& a) { return report(c.login(a[0], a[1])); }}},
      {"whoami", {0, [](ApiClient& c, const Args&) { return report(c.whoami()); }}},
      {"logout", {0, [](ApiClient& c, const Args&) { return report(c.logout()); }}},
      {"get_projects", {0, [](ApiClient& c, const Args&) { return report(c.get_projects()); }}},
      {"get_project",
       {1, [](ApiClient& c, const Args& a) { return report(c.get_project(id(a[0]))); }}},
      {"create_project",
       {2, [](ApiClient& c, const Args& a) { return report(c.create_project(a[0], opt(a[1]))); }}},
      {"delete_project",
       {1, [](ApiClient& c, const Args& a) { return report(c.delete_project(id(a[0]))); }}},
      {"list_schemas",
       {1, [](ApiClient& c, const Args& a) { return report(c.list_schemas(id(a[0]))); }}},
      {"create_schema",
       {3, [](ApiClient& c,
              const Args& a) { return report(c.create_schema(id(a[0]), a[1], opt(a[2]))); }}},
      {"import_sql",
       {3, [](ApiClient& c,
              const Args& a) { return report(c.import_sql(id(a[0]), a[1], opt_u32(a[2]))); }}},
      {"get_schema_structure",
       {1, [](ApiClient& c, const Args& a) { return report(c.get_schema_structure(id(a[0]))); }}},
      {"delete_schema",
       {1, [](ApiClient& c, const Args& a) { return report(c.delete_schema(id(a[0]))); }}},
      {"get_schema_versions",
       {1, [](ApiClient& c, const Args& a) { return report(c.get_schema_versions(id(a[0]))); }}},
      {"delete_schema_version",
       {2, [](ApiClient& c,
              const Args& a) { return report(c.delete_schema_version(id(a[0]), a[1])); }}},
      {"get_templates", {0, [](ApiClient& c, const Args&) { return report(c.get_templates()); }}},
      {"get_template",
       {1, [](ApiClient& c, const Args& a) { return report(c.get_template(id(a[0]))); }}},
      {"link_template",
       {2,
        [](ApiClient& c, const Args& a) { return report(c.link_template(id(a[0]), id(a[1]))); }}},
      {"unlink_template",
       {2,
        [](ApiClient& c, const Args& a) { return report(c.unlink_template(id(a[0]), id(a[1]))); }}},
      {"generate",
       {2, [](ApiClient& c, const Args& a) { return report(c.generate(id(a[0]), id(a[1]))); }}},
      {"download", {1, [](ApiClient& c, const Args& a) { return report(c.download(a[0])); }}},
      {"get_ftp_settings",
       {1, [](ApiClient& c, const Args& a) { return report(c.get_ftp_settings(id(a[0]))); }}},
  };
  return table;
}

// Runs one operation with its arguments; 2 for a call the table does not know.
int call(ApiClient& client, const Args& words) {
  auto op = operations().find(words[0]);
  Args args(words.begin() + 1, words.end());
  if (op == operations().end() || args.size() != op->second.first) {
    std::fprintf(stderr, "api_probe: unknown operation or wrong number of arguments\n");
    return 2;
  }
  return op->second.second(client, args);
}

int probe(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: api_probe <api_url> <token|-> <operation> [arguments...]\n");
    return 2;
  }
  Config config{argv[1], opt(argv[2]), std::nullopt, std::nullopt};
  Result<ApiClient> client = ApiClient::create(config);
  if (!client.ok()) return report(Result<std::string>(client.error()));
  Args words;
  for (int i = 3; i <= argc; ++i) {
    if (i < argc && std::string(argv[i]) != "+") {
      words.emplace_back(argv[i]);
      continue;
    }
    if (words.empty()) return 2;
    if (int status = call(*client, words)) return status;
    words.clear();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::unique_ptr<Runtime> runtime = Runtime::build(0, &error);
  if (!runtime) return 101;
  return runtime->block_on([&] { return probe(argc, argv); });
}
