/*
 * Pins down the slash handling of join and parent with plain strings; no file needs to exist.
 */
#include "platform/path.h"

#include <gtest/gtest.h>

namespace path {
namespace {

TEST(PathJoin, OneSlashBetweenTheParts) {
  struct Case {
    const char* base;
    const char* part;
    const char* joined;
  };
  const Case cases[] = {
      {"/", ".config", "/.config"},
      {"/home/u", ".config", "/home/u/.config"},
      {"/home/u/", ".config", "/home/u/.config"},
      {"relative", "x", "relative/x"},
      {"", "x", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(join(c.base, c.part), c.joined) << c.base;
}

TEST(PathParent, FolderOfTheLastName) {
  // The three calls take the three ways through parent: a slash further in, a slash at the start,
  // and none.
  EXPECT_EQ(parent("/a/b/config.toml"), "/a/b");
  EXPECT_EQ(parent("/config.toml"), "/");
  EXPECT_EQ(parent("config.toml"), "");
}

}  // namespace
}  // namespace path
