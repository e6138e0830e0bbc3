/*
 * Pins how reply bytes become UTF-8 text. The cases fix the precedence, with a byte-order mark
 * ahead of the charset parameter and UTF-8 as the fallback, and the exact number of U+FFFD that
 * broken input yields. The last test checks that a valid body keeps its buffer.
 */
#include "api/client/reply_text.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {
const std::string kFffd = "\xEF\xBF\xBD";
}

TEST(ReplyText, Utf8PassesThrough) {
  EXPECT_EQ(api::decode_reply_text("{\"name\":\"Zoë €\"}", "application/json"),
            "{\"name\":\"Zoë €\"}");
  EXPECT_EQ(api::decode_reply_text("", "application/json"), "");
}

TEST(ReplyText, InvalidUtf8BecomesReplacementCharacters) {
  // The literal after \xFF is split because a hex escape takes every hex digit that follows, and b
  // is one. ED allows only 80 to 9F as its second byte and F4 only 80 to 8F, so in those rows no
  // two bytes form a valid prefix and each byte gets its own replacement.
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
  for (const auto& [bytes, text] : cases) EXPECT_EQ(api::utf8_lossy(bytes), text);
}

TEST(ReplyText, CharsetOfTheContentTypeIsUsed) {
  EXPECT_EQ(api::decode_reply_text("caf\xE9", "text/plain; charset=iso-8859-1"), "café");
  // 0x80 is the euro sign in Windows-1252 but a control code in ISO-8859-1, so the two must not be
  // confused. The quotes and capitals of the name must not matter either.
  EXPECT_EQ(api::decode_reply_text("\x80", "text/plain;charset=\"Windows-1252\""), "€");
  EXPECT_EQ(api::decode_reply_text("\xC1", "text/html; charset=KOI8-R"), "а");
  EXPECT_EQ(api::decode_reply_text("\x82\xA0", "text/plain; charset=Shift_JIS"), "あ");
  // The s suffix keeps the embedded NULs; a plain literal would end at the first one.
  EXPECT_EQ(api::decode_reply_text("a\0b\0"s, "application/json; charset=utf-16le"), "ab");
}

TEST(ReplyText, UnknownOrMissingCharsetMeansUtf8) {
  EXPECT_EQ(api::decode_reply_text("caf\xC3\xA9", "text/plain; charset=no-such-thing"), "café");
  EXPECT_EQ(api::decode_reply_text("caf\xE9", ""), "caf" + kFffd);
}

TEST(ReplyText, ByteOrderMarkChoosesTheEncodingAndIsDropped) {
  EXPECT_EQ(api::decode_reply_text("\xEF\xBB\xBF{}", "text/plain; charset=iso-8859-1"), "{}");
  EXPECT_EQ(api::decode_reply_text("\xFF\xFE{\0}\0"s, ""), "{}");
  EXPECT_EQ(api::decode_reply_text("\xFE\xFF\0{\0}"s, ""), "{}");
  // Little-endian units D83D and DE00 form the surrogate pair for U+1F600. The explicit length
  // keeps the NUL inside.
  EXPECT_EQ(api::decode_reply_text(std::string("\xFF\xFE=\xD8\0\xDE", 6), ""), "😀");
  // After the mark come one whole unit, a, and a single left-over byte, which becomes one U+FFFD.
  EXPECT_EQ(api::decode_reply_text(std::string("\xFF\xFE"
                                               "a\0b",
                                               5),
                                   ""),
            "a" + kFffd);
}

TEST(ReplyText, CharsetParameterParsing) {
  EXPECT_EQ(api::charset_of("application/json"), "");
  EXPECT_EQ(api::charset_of("text/html; Charset = UTF-8 "), "utf-8");
  EXPECT_EQ(api::charset_of("text/html; q=1; charset=\"latin1\""), "latin1");
}

TEST(ReplyText, LossyDecodingAfterLongValidRuns) {
  // The run lengths lie on and around 8 and 32, where a decoder that skips ASCII in blocks would
  // change paths. Both overloads must agree.
  for (std::size_t run : {0, 7, 8, 31, 32, 33, 100}) {
    std::string head(run, 'a');
    std::string bytes = head + "\xC3\xA9\xFF" + std::string(50, 'z') + "\xE2\x82";
    std::string text = head + "\xC3\xA9" + kFffd + std::string(50, 'z') + kFffd;
    EXPECT_EQ(api::utf8_lossy(std::string_view(bytes)), text) << run;
    EXPECT_EQ(api::utf8_lossy(std::string(bytes)), text) << run;
  }
}

TEST(ReplyText, ValidUtf8BodyIsHandedOnWithoutACopy) {
  for (const char* content_type : {"application/json", "text/plain; charset=utf-8", ""}) {
    // The long padding forces a heap buffer; a short string may be stored inline, and its address
    // would change even on a move.
    std::string body = "{\"name\":\"caf\xC3\xA9\"," + std::string(1000, ' ') + "}";
    const char* buffer = body.data();
    std::string text = api::decode_reply_text(std::move(body), content_type);
    EXPECT_EQ(text.data(), buffer) << content_type;
  }
}
