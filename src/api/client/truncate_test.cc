/*
 * Checks the 200-byte limit at its edges: texts that just fit, ASCII cut exactly at the limit, and
 * multi-byte characters lying across it.
 */
#include "api/client/truncate.h"

#include <gtest/gtest.h>

TEST(TruncateTo200, ShortTextsStayWhole) {
  EXPECT_EQ(api::truncate_to_200(""), "");
  std::string exact(200, 'a');
  EXPECT_EQ(api::truncate_to_200(exact), exact);
}

TEST(TruncateTo200, LongTextsKeepTheirFirst200Bytes) {
  std::string text = std::string(199, 'a') + "bc" + std::string(49, 'd');
  EXPECT_EQ(api::truncate_to_200(text), std::string(199, 'a') + "b");
}

TEST(TruncateTo200, NeverCutsACharacterInTwo) {
  // "é" is two bytes, "€" three, "😀" four: each case puts byte 200 inside one.
  const std::pair<std::string, std::size_t> cases[] = {
      {std::string(199, 'a') + "\xC3\xA9", 199},
      {std::string(198, 'a') + "\xE2\x82\xAC", 198},
      {std::string(199, 'a') + "\xE2\x82\xAC", 199},
      {std::string(197, 'a') + "\xF0\x9F\x98\x80", 197},
      {std::string(196, 'a') + "\xF0\x9F\x98\x80" + "z", 200},
  };
  // The number is the count of bytes kept. After 198 letters a three-byte character would end at
  // byte 201, so only 198 stay; after 196 letters a four-byte one ends exactly at 200 and is kept.
  for (const auto& [text, kept] : cases) {
    std::string padded = text + std::string(50, 'x');
    EXPECT_EQ(api::truncate_to_200(padded), padded.substr(0, kept)) << kept;
  }
}
