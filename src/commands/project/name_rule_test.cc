/*
 * Runs is_valid_name over a table of names, one test per name, covering accepted names, the empty
 * one, a very long one and many kinds of refused character.
 */
#include "commands/project/name_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A std::string, not a C string, so that a name can contain a NUL byte.
struct NameCase {
  std::string name;
  bool valid;
};

class ProjectNameRule : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProjectNameRule, AcceptsOnlyLowercaseAsciiDigitsAndUnderscores) {
  EXPECT_EQ(project::is_valid_name(GetParam().name), GetParam().valid) << GetParam().name;
}

// The last six names are the ASCII neighbours of the ranges a-z, 0-9 and A-Z, such as "/" and ":"
// around the digits. The length 5 keeps the "x" after the NUL.
INSTANTIATE_TEST_SUITE_P(
    Names, ProjectNameRule,
    ::testing::Values(NameCase{"", true}, NameCase{"shop_backend", true},
                      NameCase{"a1_b2_c3", true}, NameCase{"___", true},
                      NameCase{"0123456789", true}, NameCase{std::string(10000, 'z'), true},
                      NameCase{"Shop", false}, NameCase{"shop-backend", false},
                      NameCase{"shop backend", false}, NameCase{"shop.backend", false},
                      NameCase{"caf\xc3\xa9", false},   // é
                      NameCase{"\xef\xbd\x81", false},  // fullwidth a
                      NameCase{"\xc4\xb1", false},      // dotless i, lowercase but not ASCII
                      NameCase{"tab\there", false}, NameCase{"end\n", false},
                      NameCase{std::string("nul\0x", 5), false}, NameCase{"`", false},
                      NameCase{"{", false}, NameCase{"/", false}, NameCase{":", false},
                      NameCase{"@", false}, NameCase{"[", false}));

}  // namespace
