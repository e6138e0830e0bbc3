/*
 * Runs curl::load against real shared libraries, so the machine needs libcurl.so.4 and libc.so.6.
 */
#include "platform/curl_library.h"

#include <gtest/gtest.h>

TEST(CurlLibrary, LoadsTheSystemLibraryWithEveryFunction) {
  std::string error;
  std::optional<curl::Library> lib = curl::load(curl::kLibraryName, &error);
  ASSERT_TRUE(lib) << error;
  EXPECT_NE(lib->easy_perform, nullptr);
  EXPECT_NE(lib->free, nullptr);
}

TEST(CurlLibrary, SaysWhyALibraryIsRefused) {
  std::string error;
  EXPECT_FALSE(curl::load("libbrivolt-no-such-library.so.4", &error));
  EXPECT_EQ(error, "cannot load libbrivolt-no-such-library.so.4");
  // The C library loads but is no libcurl.
  EXPECT_FALSE(curl::load("libc.so.6", &error));
  // Mapping succeeds here; the refusal comes from resolve_all, at its first lookup.
  EXPECT_EQ(error, "libc.so.6 lacks a needed function");
}
