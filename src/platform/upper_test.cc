#include "platform/upper.h"

#include <gtest/gtest.h>

namespace {

TEST(ToUpper, UsesTheFullMapping) {
  struct {
    const char* text;
    const char* upper;
  } cases[] = {
      {"sftp", "SFTP"},
      {"Ftp-2", "FTP-2"},
      {"", ""},
      {"stra\xc3\x9f"
       "e",
       "STRASSE"},                                               // ß expands
      {"\xef\xac\x81le", "FILE"},                                // the ﬁ ligature
      {"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89"},                // é, two bytes each way
      {"\xc4\x81\xc4\x82\xc4\x83", "\xc4\x80\xc4\x82\xc4\x82"},  // ā Ă ă: a run of pairs
      {"\xc5\x89", "\xca\xbcN"},                                 // ŉ: ʼN
      {"\xe1\xbe\x80", "\xe1\xbc\x88\xce\x99"},                  // ᾀ: ἈΙ
      {"\xc2\xb5", "\xce\x9c"},                                  // micro sign: Μ
      {"\xf0\x90\x90\xa8", "\xf0\x90\x90\x80"},                  // Deseret, four bytes
      {"\xe4\xb8\xad", "\xe4\xb8\xad"},                          // no case
      {"a\xff"
       "b",
       "A\xff"
       "B"},  // not UTF-8: kept
  };
  for (const auto& c : cases) EXPECT_EQ(unicode::to_upper(c.text), c.upper) << c.text;
}

}  // namespace
