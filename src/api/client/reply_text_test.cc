/*
 * Checks reply decoding from the outside, through decode_reply_text and charset_of: which encoding
 * is chosen, what undecodable bytes become, and that valid UTF-8 keeps its buffer. Inputs are
 * given as raw byte escapes and the expected texts as UTF-8 literals.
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

TEST(ReplyText, CharsetOfTheContentTypeIsUsed) {
  EXPECT_EQ(api::decode_reply_text("caf\xE9", "text/plain; charset=iso-8859-1"), "café");
  EXPECT_EQ(api::decode_reply_text("\x80", "text/plain;charset=\"Windows-1252\""), "€");
  EXPECT_EQ(api::decode_reply_text("\xC1", "text/html; charset=KOI8-R"), "а");
  EXPECT_EQ(api::decode_reply_text("\x82\xA0", "text/plain; charset=Shift_JIS"), "あ");
  // The s suffix keeps the embedded zero bytes; a plain literal would end at the first one.
  EXPECT_EQ(api::decode_reply_text("a\0b\0"s, "application/json; charset=utf-16le"), "ab");
}

TEST(ReplyText, UnknownOrMissingCharsetMeansUtf8) {
  EXPECT_EQ(api::decode_reply_text("caf\xC3\xA9", "text/plain; charset=no-such-thing"), "café");
  // In UTF-8 0xE9 opens a three-byte sequence, so alone at the end it is incomplete.
  EXPECT_EQ(api::decode_reply_text("caf\xE9", ""), "caf" + kFffd);
}

TEST(ReplyText, ByteOrderMarkChoosesTheEncodingAndIsDropped) {
  EXPECT_EQ(api::decode_reply_text("\xEF\xBB\xBF{}", "text/plain; charset=iso-8859-1"), "{}");
  EXPECT_EQ(api::decode_reply_text("\xFF\xFE{\0}\0"s, ""), "{}");
  EXPECT_EQ(api::decode_reply_text("\xFE\xFF\0{\0}"s, ""), "{}");
  // The units after the mark are D83D and DE00, a surrogate pair.
  EXPECT_EQ(api::decode_reply_text(std::string("\xFF\xFE=\xD8\0\xDE", 6), ""), "😀");
  // The literal is split because the hex escape would otherwise take the a as another digit. The
  // length 5 leaves b as half a unit.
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

TEST(ReplyText, ValidUtf8BodyIsHandedOnWithoutACopy) {
  for (const char* content_type : {"application/json", "text/plain; charset=utf-8", ""}) {
    // The padding makes the body too long for a string's inline storage, so an equal data pointer
    // proves that the heap buffer was moved.
    std::string body = "{\"name\":\"caf\xC3\xA9\"," + std::string(1000, ' ') + "}";
    const char* buffer = body.data();
    std::string text = api::decode_reply_text(std::move(body), content_type);
    EXPECT_EQ(text.data(), buffer) << content_type;
  }
}
