#pragma once

#include <string>
#include <vector>

namespace ui {

using TableRow = std::vector<std::string>;

// The box-drawn table: an empty line, the bold heading line, a dimmed rule, one line per
// row, an empty line. Column widths count bytes and cells are padded by characters, so a
// column whose widest text is non-ASCII comes out wider than needed, evenly for all cells.
// Cells beyond the number of headings are left out; a short row ends after its last cell.
std::string format_table(const std::vector<std::string>& headings,
                         const std::vector<TableRow>& rows, bool color);

// The table on standard output.
void print_table(const std::vector<std::string>& headings, const std::vector<TableRow>& rows);

}  // namespace ui
