#include "ui/table.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

const std::vector<std::string> kHeadings = {"ID", "Name"};

TEST(Table, WorkedExampleWithColour) {
  std::string expected =
      "\n"
      "\x1b[1m ID \x1b[0m\x1b[2m│\x1b[0m\x1b[1m Name  \x1b[0m\n"
      "\x1b[2m────┼───────\x1b[0m\n"
      " 1  \x1b[2m│\x1b[0m alpha \n"
      " 22 \x1b[2m│\x1b[0m b     \n"
      "\n";
  EXPECT_EQ(format_table(kHeadings, {{"1", "alpha"}, {"22", "b"}}, true), expected);
}

TEST(Table, WorkedExamplePlain) {
  EXPECT_EQ(format_table(kHeadings, {{"1", "alpha"}, {"22", "b"}}, false),
            "\n ID │ Name  \n────┼───────\n 1  │ alpha \n 22 │ b     \n\n");
}

TEST(Table, NoRows) {
  EXPECT_EQ(format_table(kHeadings, {}, false), "\n ID │ Name \n────┼──────\n\n");
}

TEST(Table, EmptyCellIsWidthPlusTwoBlanks) {
  EXPECT_EQ(format_table({"Description"}, {{""}}, false),
            "\n Description \n─────────────\n             \n\n");
}

TEST(Table, WidthCountsBytesPaddingCountsCharacters) {
  // "héé" is 3 characters in 5 bytes: the column is 5 wide, so the heading and the
  // cell each get padding for 5 characters.
  EXPECT_EQ(format_table({"Name"}, {{"héé"}}, false), "\n Name  \n───────\n héé   \n\n");
  // Within a heading of four letters the same 3-character, 4-byte cell pads by two.
  EXPECT_EQ(format_table({"Lang"}, {{"déf"}}, false), "\n Lang \n──────\n déf  \n\n");
}

TEST(Table, ShortAndLongRows) {
  // A short row ends after its last cell; cells beyond the headings are left out.
  EXPECT_EQ(format_table(kHeadings, {{"1"}, {"2", "b", "extra-wide-cell"}}, false),
            "\n ID │ Name \n────┼──────\n 1  \n 2  │ b    \n\n");
}

TEST(Table, VeryWideCellDoesNotFail) {
  std::string wide(70000, 'w');
  std::string out = format_table({"X"}, {{wide}}, false);
  EXPECT_NE(out.find(" " + wide + " \n"), std::string::npos);
}

TEST(Table, CellsReadWhereTheyLieMakeTheSameTable) {
  std::vector<TableRow> rows = {{"1", "alpha"}, {"22", "h\xC3\xA9\xC3\xA9"}, {"", ""}};
  CellText cell = [&rows](std::size_t r, std::size_t c) { return std::string_view(rows[r][c]); };
  for (bool color : {false, true}) {
    EXPECT_EQ(format_table(kHeadings, rows.size(), cell, color),
              format_table(kHeadings, rows, color));
  }
  EXPECT_EQ(format_table(kHeadings, 0, cell, false), "\n ID │ Name \n────┼──────\n\n");
}

TEST(Table, ACellNeedLastOnlyUntilTheNextIsAskedFor) {
  // Every cell is made in the same buffer, as numbers are.
  std::string buffer;
  CellText cell = [&buffer](std::size_t r, std::size_t c) {
    buffer = std::to_string(r * 1000 + c);
    return std::string_view(buffer);
  };
  EXPECT_EQ(format_table(kHeadings, 3, cell, false),
            "\n ID   │ Name \n──────┼──────\n 0    │ 1    \n 1000 │ 1001 \n 2000 │ 2001 \n\n");
}

TEST(Table, ManyRowsComeOutWholeAndInOrder) {
  // Far more than one piece of output: every line is there once, in order, none cut.
  std::vector<TableRow> rows;
  std::string expected = "\n ID     │ Name \n────────┼──────\n";
  for (int i = 0; i < 60000; ++i) {
    std::string id = std::to_string(i * 7);
    rows.push_back({id, i % 2 ? "é" : "ab"});
    expected +=
        " " + id + std::string(7 - id.size(), ' ') + "│ " + (i % 2 ? "é   " : "ab  ") + " \n";
  }
  // Compared whole, without the character diff that gtest would draw for a megabyte.
  EXPECT_TRUE(format_table({"ID", "Name"}, rows, false) == expected + "\n");
}

}  // namespace
}  // namespace ui
