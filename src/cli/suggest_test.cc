/*
 * Checks the similarity score against worked values, and the choice of candidate against command
 * and option names.
 */
#include "cli/suggest.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

TEST(SuggestTest, JaroMatchesKnownValues) {
  EXPECT_DOUBLE_EQ(jaro("", ""), 1.0);
  EXPECT_DOUBLE_EQ(jaro("abc", ""), 0.0);
  EXPECT_DOUBLE_EQ(jaro("same", "same"), 1.0);
  // All six letters pair up with T and H swapped, which is one transposition: (1 + 1 + 5/6) / 3.
  EXPECT_NEAR(jaro("MARTHA", "MARHTA"), 0.944, 0.001);
  // Four letters pair up, X being out of range: (4/5 + 4/8 + 1) / 3.
  EXPECT_NEAR(jaro("DIXON", "DICKSONX"), 0.767, 0.001);
  EXPECT_DOUBLE_EQ(jaro("abc", "xyz"), 0.0);
}

TEST(SuggestTest, NearestPicksTheClosestLikelyTypo) {
  const std::vector<std::string> names = {"list", "show", "create", "delete", "help"};
  EXPECT_EQ(nearest("lst", names), "list");
  EXPECT_EQ(nearest("delet", names), "delete");
  EXPECT_EQ(nearest("creat", names), "create");
  EXPECT_EQ(nearest("zzzz", names), std::nullopt);
  EXPECT_EQ(nearest("x", names), std::nullopt);
  EXPECT_EQ(nearest("--nme", {"--name", "--description", "--help"}), "--name");
}

}  // namespace
}  // namespace cli
