#include "platform/upper_case.h"

#include <gtest/gtest.h>

TEST(UpperCase, FullMappingOfUnicode) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"sftp", "SFTP"},
      {"Ftps", "FTPS"},
      {"", ""},
      {"straße", "STRASSE"},           // one letter becomes two
      {"ﬁle", "FILE"},                 // a ligature is split
      {"ŉ", "ʼN"},                     // a letter whose capital is two code points
      {"ǆ", "Ǆ"},                      // a digraph, not its title case
      {"ω𐐨", "Ω𐐀"},                    // two- and four-byte sequences
      {"SFTP 123 +-", "SFTP 123 +-"},  // nothing to map
      {"a\xff"
       "b",
       "A\xff"
       "B"},  // a byte that is not UTF-8 is kept
  };
  for (const Case& c : cases) EXPECT_EQ(text::to_upper(c.in), c.out) << c.in;
}
