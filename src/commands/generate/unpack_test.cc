/*
 * Checks target_below on plain and nested names, both separators, dropped "." and empty parts, and
 * names such as "a/.." that leave an empty path.
 */
#include "commands/generate/unpack.h"

#include <gtest/gtest.h>

namespace {

TEST(TargetBelow, DropsDotsAndEmptyPartsAndWalksBack) {
  struct {
    const char* name;
    const char* target;
  } cases[] = {
      {"a.txt", "a.txt"},
      {"a/b/c.txt", "a/b/c.txt"},
      {"a/../b.txt", "b.txt"},
      {"./a//b/./c", "a/b/c"},
      {"a\\b\\c.txt", "a/b/c.txt"},
      {"dir/", "dir"},
      {"a/b/../../c", "c"},
      {"a/..", ""},
      {"./", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(generate::target_below(c.name), c.target) << c.name;
}

}  // namespace
