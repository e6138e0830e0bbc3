/*
 * Pins the status line texts used in error messages, for codes with a registered phrase and for
 * codes without one.
 */
#include "api/client/status_text.h"

#include <gtest/gtest.h>

TEST(StatusText, RegisteredCodesUseTheClassicPhrases) {
  // 413 and 422 keep their older phrases here; newer HTTP standards say "Content" instead.
  const std::pair<int, const char*> cases[] = {
      {200, "200 OK"},
      {204, "204 No Content"},
      {302, "302 Found"},
      {401, "401 Unauthorized"},
      {404, "404 Not Found"},
      {413, "413 Payload Too Large"},
      {418, "418 I'm a teapot"},
      {422, "422 Unprocessable Entity"},
      {500, "500 Internal Server Error"},
      {502, "502 Bad Gateway"},
      {511, "511 Network Authentication Required"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(api::status_text(code), text) << code;
}

TEST(StatusText, UnregisteredCodesSaySo) {
  EXPECT_EQ(api::status_text(599), "599 <unknown status code>");
  EXPECT_EQ(api::status_text(306), "306 <unknown status code>");
  // Being in the success range does not give a code a phrase.
  EXPECT_EQ(api::status_text(299), "299 <unknown status code>");
}
