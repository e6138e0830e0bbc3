/*
 * Feeds literal texts to json::parse_value and compares the resulting tree, or the exact error
 * message with its line and column. Cases that expect success read the tree through find and the
 * as_ accessors. Cases that expect a refusal go through outcome, so a changed word or a shifted
 * column fails the test.
 */
#include "api/json/value.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Folds both results into one string, so a table row can expect "ok" or an error message in the
// same column.
std::string outcome(std::string_view text) {
  auto parsed = json::parse_value(text);
  return parsed.ok() ? "ok" : parsed.error();
}

TEST(ParseValue, ReadsEveryKind) {
  auto p = json::parse_value(
      R"( {"s":"a\u00e9","n":null,"t":true,"f":false,"u":7,"i":-7,"d":2.5,"a":[1,[]],"o":{}} )");
  ASSERT_TRUE(p.ok()) << p.error();
  const json::Value& v = p.value();
  ASSERT_TRUE(v.is_object());
  // The raw string hands the escape to the parser undecoded; U+00E9 must come out as its two UTF-8
  // bytes.
  EXPECT_EQ(v.find("s")->as_string(), "a\xc3\xa9");
  EXPECT_TRUE(v.find("n")->is_null());
  EXPECT_TRUE(v.find("t")->as_bool());
  EXPECT_FALSE(v.find("f")->as_bool());
  EXPECT_EQ(v.find("u")->as_number().u, 7u);
  EXPECT_EQ(v.find("i")->as_number().i, -7);
  EXPECT_EQ(v.find("d")->as_number().f, 2.5);
  ASSERT_TRUE(v.find("a")->is_array());
  EXPECT_EQ(v.find("a")->as_array().size(), 2u);
  EXPECT_TRUE(v.find("o")->is_object());
  EXPECT_EQ(v.find("missing"), nullptr);
}

TEST(ParseValue, RepeatedKeyKeepsTheLastValue) {
  auto p = json::parse_value(R"({"error":"first","error":"second"})");
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.value().find("error")->as_string(), "second");
  // Both entries stay in members(), so find has to choose the later one itself.
  EXPECT_EQ(p.value().members().size(), 2u);
}

TEST(ParseValue, FindOnlyLooksIntoObjects) {
  auto p = json::parse_value(R"([{"error":"x"}])");
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.value().find("error"), nullptr);
}

TEST(ParseValue, NestsAtMost127Deep) {
  EXPECT_EQ(outcome(std::string(127, '[') + std::string(127, ']')), "ok");
  EXPECT_EQ(outcome(std::string(128, '[') + std::string(128, ']')),
            "recursion limit exceeded at line 1 column 128");
  std::string objects;
  // Each level adds five characters, so the 128th brace stands at 127 * 5 + 1 = 636. The objects
  // are left unclosed because the limit stops parsing first.
  for (int i = 0; i < 128; ++i) objects += "{\"a\":";
  EXPECT_EQ(outcome(objects), "recursion limit exceeded at line 1 column 636");
}

TEST(ParseValue, SameMessagesAsTheRecordReader) {
  // Columns count from 1 and restart after a newline; empty input reports column 0.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"  \n ", "EOF while parsing a value at line 2 column 1"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"<html>", "expected value at line 1 column 1"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"1e999", "number out of range at line 1 column 5"},
      {"\"\\uD800\"", "unexpected end of hex escape at line 1 column 8"},
      {"nulL", "expected ident at line 1 column 4"},
      {"\n\n  true  \n", "ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(outcome(c.text), c.expected) << c.text;
}

}  // namespace
