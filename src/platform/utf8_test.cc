/*
 * Checks the UTF-8 helpers against hand-encoded byte strings: validation, prefix cutting,
 * appending, character counting and lenient decoding. The tests are tables of cases or plain
 * expectations and share no state beyond one constant, the encoded replacement character. The same
 * ill-formed shapes (a cut sequence, an overlong form, an encoded surrogate, a value above
 * U+10FFFF) go through both the strict check and the lossy conversion.
 */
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
  // The first character alone takes three bytes, so a limit of two leaves nothing rather than a
  // broken piece.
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
      // A bad sequence ends the prefix at its first byte: after a run of 10 letters the expected
      // length is 10, even for E2 9C, which begins like a well-formed character.
      std::size_t expected = c.valid ? text.size() : run;
      EXPECT_EQ(utf8::valid_prefix(text), expected) << run << " " << c.sequence;
      EXPECT_EQ(utf8::is_valid(text), c.valid);
    }
  }
}

TEST(Utf8, AppendWritesEachLengthAtItsBoundaries) {
  const std::pair<char32_t, std::string> cases[] = {
      {0x0, std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& [code, bytes] : cases) {
    // The leading letter shows that append adds to the string instead of replacing it.
    std::string out = "x";
    utf8::append(out, code);
    EXPECT_EQ(out, "x" + bytes) << static_cast<unsigned>(code);
    EXPECT_TRUE(utf8::is_valid(out));
  }
}

TEST(Utf8, CharCountCountsCharactersNotBytes) {
  EXPECT_EQ(utf8::char_count(""), 0u);
  EXPECT_EQ(utf8::char_count("abc"), 3u);
  // The text is 14 bytes long but holds 8 characters: four in the word, two spaces and two
  // symbols.
  EXPECT_EQ(utf8::char_count("caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x93\x81"), 8u);
}

namespace {
const std::string kFffd = "\xEF\xBF\xBD";
}

TEST(Utf8, LossyReplacesEachIllFormedSequence) {
  // The number of replacements depends on how far the bytes could have begun a character. E2 82
  // could, so both give way to one; A0 can't follow ED, so in ED A0 80 each byte is replaced by
  // itself.
  const std::pair<std::string, std::string> cases[] = {
      {"a\xFF"
       "b",
       "a" + kFffd + "b"},
      {"\xC3", kFffd},  // cut short at the end
      {"\xE2\x82"
       "x",
       kFffd + "x"},                            // one replacement for the maximal prefix
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},  // an encoded surrogate
      {"\xC0\xAF", kFffd + kFffd},              // an overlong form
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(utf8::lossy(bytes), text);
}

TEST(Utf8, LossyAfterLongValidRuns) {
  for (std::size_t run : {0, 7, 8, 31, 32, 33, 100}) {
    std::string head(run, 'a');
    std::string bytes = head + "\xC3\xA9\xFF" + std::string(50, 'z') + "\xE2\x82";
    std::string text = head + "\xC3\xA9" + kFffd + std::string(50, 'z') + kFffd;
    EXPECT_EQ(utf8::lossy(std::string_view(bytes)), text) << run;
    // The bytes are ill-formed, so this overload can't just hand its argument back and must agree
    // with the view form.
    EXPECT_EQ(utf8::lossy(std::string(bytes)), text) << run;
  }
}
