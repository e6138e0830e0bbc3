/*
 * Checks failures that need no network: a library that cannot be loaded, and requests that perform
 * turns down before any transfer starts.
 */
#include "api/client/curl_transport.h"

#include <gtest/gtest.h>

TEST(CurlTransport, LibraryThatCannotBeLoadedIsAnHttpClientError) {
  Result<std::unique_ptr<HttpTransport>> t =
      api::make_curl_transport("libbrivolt-no-such-library.so.4");
  ASSERT_FALSE(t.ok());
  EXPECT_EQ(t.error().kind(), CliError::Kind::Http);
  EXPECT_EQ(t.error().message(),
            "HTTP request failed: builder error: cannot load libbrivolt-no-such-library.so.4");
}

TEST(CurlTransport, RefusesBadAddressesAndHeaderValuesBeforeSending) {
  Result<std::unique_ptr<HttpTransport>> t = api::make_curl_transport();
  ASSERT_TRUE(t.ok()) << t.error().message();
  HttpRequest bad_url;
  // normalize_url accepts only http and https, so this address is never contacted.
  bad_url.url = "gopher://127.0.0.1:1/x";
  EXPECT_EQ(t.value()->perform(bad_url).error().message(), "HTTP request failed: builder error");
  HttpRequest bad_header;
  bad_header.url = "http://127.0.0.1:1/x";
  // The CR and LF make sendable return false before the URL is even parsed.
  bad_header.headers.emplace_back("Authorization", "Bearer a\r\nX: y");
  EXPECT_EQ(t.value()->perform(bad_header).error().message(), "HTTP request failed: builder error");
}
