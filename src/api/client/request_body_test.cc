/*
 * Pins the exact text that RequestBody and json_string produce, since the bodies are compared as
 * whole strings. The last case also checks the buffer's capacity, which depends on the size
 * computed before writing.
 */
#include "api/client/request_body.h"

#include <gtest/gtest.h>

TEST(RequestBody, KeysGoOutInByteOrderWhateverTheOrderAdded) {
  std::string body = api::RequestBody()
                         .number("schema_id", 9)
                         .text("sql_content", "x")
                         .optional_number("schema_version", std::uint32_t{3})
                         .json()
                         .value();
  EXPECT_EQ(body, R"({"schema_id":9,"schema_version":3,"sql_content":"x"})");
  // Upper case sorts first in byte order: B is 0x42 and a is 0x61.
  EXPECT_EQ(api::RequestBody().text("b", "").text("B", "").text("a", "").json().value(),
            R"({"B":"","a":"","b":""})");
}

TEST(RequestBody, AbsentOptionalValuesAreLeftOut) {
  std::string body = api::RequestBody()
                         .text("name", "n")
                         .optional_text("description", std::nullopt)
                         .optional_number("schema_version", std::nullopt)
                         .json()
                         .value();
  EXPECT_EQ(body, R"({"name":"n"})");
  // With no members there is no comma to count or write, just the two braces.
  EXPECT_EQ(api::RequestBody().json().value(), "{}");
}

TEST(RequestBody, NumbersAreUnsignedIntegers) {
  // This is the largest 64-bit value, 2^64 - 1; a detour through a double or a signed integer
  // would change its digits.
  EXPECT_EQ(api::RequestBody().number("id", 18446744073709551615ull).json().value(),
            R"({"id":18446744073709551615})");
}

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsUtf8) {
  // The slash and 0x7F stay as they are, since JSON requires no escape for them. Strings holding a
  // zero byte are built with an explicit length, which would otherwise be cut there.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", R"("plain")"},
      {"q\"b\\s/", R"("q\"b\\s/")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
      {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
      {std::string("nul\0", 4), R"("nul\u0000")"},
      {"héllo €", "\"héllo €\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(api::json_string(text), json);
}

// A large text goes into the body once, escaped in place, into a buffer of the body's size.
TEST(RequestBody, LargeTextIsWrittenIntoABufferOfItsFinalSize) {
  // The three last bytes grow when escaped, to 6, 2 and 2 bytes, so a buffer sized from the raw
  // text would be too small.
  std::string sql = std::string(100000, 'x') + std::string("\0\n\"", 3);
  std::string body =
      api::RequestBody().number("schema_id", 1).text("sql_content", sql).json().value();
  EXPECT_EQ(body,
            R"({"schema_id":1,"sql_content":")" + std::string(100000, 'x') + R"(\u0000\n\""})");
  // A size computed too high would leave spare capacity, and one too low would force the string to
  // grow while it is written.
  EXPECT_EQ(body.capacity(), body.size());
}
