/*
 * Runs choose_proxy over a table of made-up environments, so the outcome does not depend on the
 * variables of the process running the test.
 */
#include "api/client/proxy_env.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// One row: the inputs, then the expected choice. An expected nullopt means the option is left to
// libcurl, while "" means it is set to an empty value.
struct Case {
  const char* url;
  std::map<std::string, std::string> env;
  std::optional<std::string> proxy;
  std::optional<std::string> no_proxy;
};

api::ProxyChoice choose(const Case& c) {
  // The returned pointer refers to a string inside c.env, which outlives the call. Names match by
  // exact case, so http_proxy and HTTP_PROXY are separate entries.
  return api::choose_proxy(c.url, [&c](const char* name) -> const char* {
    auto it = c.env.find(name);
    return it == c.env.end() ? nullptr : it->second.c_str();
  });
}

}  // namespace

TEST(ProxyEnv, UpperCaseHttpProxyIsNamedOutsideCgi) {
  // The rows keep only c_str() pointers into these two strings, so both must live as long as the
  // table.
  const std::string http = "http://127.0.0.1/cli";
  const std::string https = "https://127.0.0.1/cli";
  const Case cases[] = {
      {http.c_str(), {}, std::nullopt, std::nullopt},
      {http.c_str(), {{"HTTP_PROXY", "http://p:1"}}, "http://p:1", std::nullopt},
      // An empty value is a choice too: no proxy.
      {http.c_str(), {{"HTTP_PROXY", ""}}, "", std::nullopt},
      // libcurl reads these itself.
      {http.c_str(),
       {{"http_proxy", "http://l:1"}, {"HTTP_PROXY", "http://u:1"}},
       std::nullopt,
       std::nullopt},
      {http.c_str(), {{"ALL_PROXY", "http://a:1"}}, std::nullopt, std::nullopt},
      {https.c_str(), {{"HTTP_PROXY", "http://p:1"}}, std::nullopt, std::nullopt},
      // A CGI program's HTTP_PROXY may come from a request header.
      {http.c_str(),
       {{"HTTP_PROXY", "http://p:1"}, {"REQUEST_METHOD", "GET"}},
       std::nullopt,
       std::nullopt},
      {http.c_str(),
       {{"HTTP_PROXY", "http://p:1"}, {"NO_PROXY", "127.0.0.1"}},
       "http://p:1",
       "127.0.0.1"},
      {https.c_str(), {{"no_proxy", "a"}, {"NO_PROXY", "b"}}, std::nullopt, "a"},
      {https.c_str(), {{"no_proxy", ""}, {"NO_PROXY", "b"}}, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    api::ProxyChoice got = choose(c);
    std::string where = std::string(c.url) + " with " + std::to_string(c.env.size()) + " set";
    EXPECT_EQ(got.proxy, c.proxy) << where;
    EXPECT_EQ(got.no_proxy, c.no_proxy) << where;
  }
}
