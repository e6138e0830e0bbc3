#include "api/client/proxy_env.h"

namespace api {
namespace {

// The value of the lower-case name if set, else of the upper-case one.
const char* either_case(const EnvLookup& env, const char* lower, const char* upper) {
  const char* value = env(lower);
  return value != nullptr ? value : env(upper);
}

bool is_plain_http(std::string_view url) {
  return url.substr(0, 7) == "http://";
}

}  // namespace

ProxyChoice choose_proxy(std::string_view url, const EnvLookup& env) {
  ProxyChoice choice;
  if (const char* hosts = either_case(env, "no_proxy", "NO_PROXY")) choice.no_proxy = hosts;
  // libcurl reads the lower-case name and, failing that, all_proxy/ALL_PROXY itself.
  if (!is_plain_http(url) || env("http_proxy") != nullptr) return choice;
  if (env("REQUEST_METHOD") != nullptr) return choice;
  if (const char* proxy = env("HTTP_PROXY")) choice.proxy = proxy;
  return choice;
}

}  // namespace api
