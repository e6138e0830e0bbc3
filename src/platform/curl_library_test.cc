#include "platform/curl_library.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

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
  EXPECT_EQ(error, "libc.so.6 lacks a needed function");
}

TEST(CurlLibrary, TheSystemLibraryIsOneForEveryThreadHoweverTheyArrive) {
  std::vector<const curl::Library*> seen(8, nullptr);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&seen, i] {
      if (i % 2 == 0) curl::preload_system_library();
      std::string error;
      seen[i] = curl::system_library(&error);
    });
  }
  for (std::thread& t : threads) t.join();
  ASSERT_NE(seen[0], nullptr);
  for (const curl::Library* lib : seen) EXPECT_EQ(lib, seen[0]);
}
