#include "ui/service_text.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

TEST(ServiceText, ControlsThatDriveTheTerminalAreEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b[2J\x1b]0;title\x07", "\\u{1b}[2J\\u{1b}]0;title\\u{7}"},
      {"a\0b"s, "a\\u{0}b"},
      {"\x01\x1f\x7f", "\\u{1}\\u{1f}\\u{7f}"},
      {"\xC2\x80\xC2\x9B"
       "31m\xC2\x9F",
       "\\u{80}\\u{9b}31m\\u{9f}"},
      {"\b\f\v", "\\u{8}\\u{c}\\u{b}"},
  };
  for (const auto& [raw, shown] : cases) EXPECT_EQ(ui::service_text(raw), shown) << raw;
}

TEST(ServiceText, EverythingElseIsKeptByteForByte) {
  const std::string kept[] = {
      "",
      "Invalid credentials",
      "line one\nline two\r\n\tindented",
      "caf\xC3\xA9 \xC2\xA0 \xE2\x9C\x93 \xF0\x9F\x93\x81 \xEF\xBF\xBD",
      "backslash \\u{1b} and \"quotes\" stay",
  };
  for (const std::string& text : kept) EXPECT_EQ(ui::service_text(text), text);
}

TEST(ServiceText, FoundWhereverItFallsInALongText) {
  // Each character at every offset of a text of three words and more, so that it lies
  // inside one word or across two; the kept ones beside it show that only it changed.
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b", "\\u{1b}"}, {"\x7f", "\\u{7f}"}, {"\xC2\x9B", "\\u{9b}"},  {"\x01", "\\u{1}"},
      {"\t", "\t"},        {"\n", "\n"},        {"\xC2\xA0", "\xC2\xA0"}, {"\xC3\xA9", "\xC3\xA9"},
  };
  for (const auto& [raw, shown] : cases) {
    for (std::size_t at = 0; at <= 25; ++at) {
      std::string head(at, 'h');
      std::string tail(25 - at, 't');
      EXPECT_EQ(ui::service_text(head + raw + tail), head + shown + tail) << at;
    }
  }
  // Kept characters first, then one to escape in a later word.
  EXPECT_EQ(ui::service_text("a\tb\nc\xC2\xA0"
                             "0123456789\x1b"),
            "a\tb\nc\xC2\xA0"
            "0123456789\\u{1b}");
}

// An error message around a large body: the escapes are written into the message, which
// is allocated once, at its final size.
TEST(ServiceText, AppendedIntoAMessageSizedAhead) {
  const std::string prefix = "HTTP 500 Internal Server Error: ";
  const std::pair<std::string, std::string> cases[] = {
      {std::string(100000, '\0'),
       [] {
         std::string shown;
         for (int i = 0; i < 100000; ++i) shown += "\\u{0}";
         return shown;
       }()},
      {std::string(100000, 'x') + "\x1b\xC2\x9B\n", std::string(100000, 'x') + "\\u{1b}\\u{9b}\n"},
      {"", ""},
  };
  for (const auto& [raw, shown] : cases) {
    std::string message = prefix;
    ui::append_service_text(message, raw);
    EXPECT_EQ(message, prefix + shown);
    if (!raw.empty()) {
      EXPECT_EQ(message.capacity(), message.size());
    }
  }
}
