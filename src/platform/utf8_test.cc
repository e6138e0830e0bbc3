#include "platform/utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, ValidatesWellFormedSequencesOnly) {
  struct Case {
    std::string_view text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"caf\xC3\xA9", true},
      {"\xE2\x9C\x93", true},
      {"\xF0\x9F\x93\x81", true},
      {"\xC3", false},              // cut short
      {"\xC0\xAF", false},          // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE2\x9C", false},          // cut short inside a three-byte sequence
      {"\x80", false},              // lone continuation byte
      {"\xFF", false},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8::is_valid(c.text), c.valid) << c.text;
}

TEST(Utf8, PrefixNeverCutsACharacter) {
  EXPECT_EQ(utf8::prefix_within("abc", 5), "abc");
  EXPECT_EQ(utf8::prefix_within("ab\xC3\xA9", 3), "ab");
  EXPECT_EQ(utf8::prefix_within("ab\xC3\xA9", 4), "ab\xC3\xA9");
  EXPECT_EQ(utf8::prefix_within("\xE2\x9C\x93z", 2), "");
}

// A sequence after runs of ASCII of every length across the word-sized steps is still found.
TEST(Utf8, ValidPrefixStopsAtTheFirstBadSequenceWhereverItFalls) {
  struct Case {
    std::string sequence;
    bool valid;
  };
  const Case cases[] = {
      {"\xC3\xA9", true}, {"\xE2\x9C\x93", true}, {"\xF0\x9F\x93\x81", true},
      {"\xFF", false},    {"\xE2\x9C", false},    {"\xED\xA0\x80", false},
  };
  for (std::size_t run = 0; run < 70; ++run) {
    for (const Case& c : cases) {
      std::string text = std::string(run, 'a') + c.sequence + std::string(40, 'b');
      std::size_t expected = c.valid ? text.size() : run;
      EXPECT_EQ(utf8::valid_prefix(text), expected) << run << " " << c.sequence;
      EXPECT_EQ(utf8::is_valid(text), c.valid);
    }
  }
}
