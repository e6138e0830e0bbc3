#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace api {

// Reads one environment variable: null when it is not set.
using EnvLookup = std::function<const char*(const char*)>;

// What the HTTP client is told about proxies beyond what libcurl reads by itself.
struct ProxyChoice {
  // The proxy for the request, when one has to be named.
  std::optional<std::string> proxy;
  // Hosts that go direct, from no_proxy or NO_PROXY.
  std::optional<std::string> no_proxy;
};

// libcurl takes http_proxy only in lower case for http:// URLs (a CGI server puts a
// request's Proxy header into HTTP_PROXY). We honour the upper-case name too, except in a
// CGI environment (REQUEST_METHOD set). Where both cases are set, the lower case wins, as
// libcurl has it for the other variables.
ProxyChoice choose_proxy(std::string_view url, const EnvLookup& env);

}  // namespace api
