#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

using TableRow = std::vector<std::string>;

// The box-drawn table: an empty line, the bold heading line, a dimmed rule, one line per
// row, an empty line. Column widths count bytes and cells are padded by characters, so a
// column whose widest text is non-ASCII comes out wider than needed, evenly for all cells.
// Cells beyond the number of headings are left out; a short row ends after its last cell.
std::string format_table(const std::vector<std::string>& headings,
                         const std::vector<TableRow>& rows, bool color);

// The table on standard output, written in large pieces that each end at a line end.
void print_table(const std::vector<std::string>& headings, const std::vector<TableRow>& rows);

// The text of the cell in `row` and `column`, read where it lies rather than copied into a
// TableRow; every row has one cell per heading. It is asked for twice (for the widths, then
// for the line) and must be the same both times; it need stay valid only until the next call.
using CellText = std::function<std::string_view(std::size_t row, std::size_t column)>;

// The same table for `rows` rows whose cells `cell` gives: for lists long enough that making
// a TableRow of every record costs more than drawing the table.
std::string format_table(const std::vector<std::string>& headings, std::size_t rows,
                         const CellText& cell, bool color);
void print_table(const std::vector<std::string>& headings, std::size_t rows, const CellText& cell);

}  // namespace ui
