#include "ui/table.h"

#include <algorithm>

#include "platform/utf8.h"
#include "ui/color.h"
#include "ui/output.h"
#include "ui/style.h"

namespace ui {
namespace {

std::vector<std::size_t> column_widths(const std::vector<std::string>& headings,
                                       const std::vector<TableRow>& rows) {
  std::vector<std::size_t> widths;
  for (const std::string& h : headings) widths.push_back(h.size());
  for (const TableRow& row : rows) {
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
      widths[i] = std::max(widths[i], row[i].size());
    }
  }
  return widths;
}

// " " + text left-aligned in `width` characters + " ".
std::string cell(const std::string& text, std::size_t width) {
  std::size_t chars = utf8::char_count(text);
  std::string out = " " + text;
  if (chars < width) out.append(width - chars, ' ');
  out += ' ';
  return out;
}

std::string join_cells(const TableRow& cells, const std::vector<std::size_t>& widths,
                       const Style& cell_style, bool color) {
  Style dim;
  dim.dimmed = true;
  std::string line;
  std::size_t n = std::min(cells.size(), widths.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) line += styled("│", dim, color);
    line += styled(cell(cells[i], widths[i]), cell_style, color);
  }
  return line + "\n";
}

std::string rule(const std::vector<std::size_t>& widths, bool color) {
  std::string line;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) line += "┼";
    for (std::size_t k = 0; k < widths[i] + 2; ++k) line += "─";
  }
  Style dim;
  dim.dimmed = true;
  return styled(line, dim, color) + "\n";
}

}  // namespace

std::string format_table(const std::vector<std::string>& headings,
                         const std::vector<TableRow>& rows, bool color) {
  std::vector<std::size_t> widths = column_widths(headings, rows);
  Style bold;
  bold.bold = true;
  std::string out = "\n" + join_cells(headings, widths, bold, color);
  out += rule(widths, color);
  for (const TableRow& row : rows) out += join_cells(row, widths, Style{}, color);
  return out + "\n";
}

void print_table(const std::vector<std::string>& headings, const std::vector<TableRow>& rows) {
  write_out(format_table(headings, rows, colors_enabled()));
}

}  // namespace ui
