#include "ui/table.h"

#include <algorithm>

#include "platform/utf8.h"
#include "ui/color.h"
#include "ui/output.h"
#include "ui/style.h"

namespace ui {
namespace {

// Tables of many rows go out in pieces of about this size, each ending at a line end.
constexpr std::size_t kChunkBytes = 256 * 1024;

using Flush = std::function<void(std::string&)>;

// Where the cells come from: TableRows, or a CellText for rows of a fixed width.
class Cells {
 public:
  explicit Cells(const std::vector<TableRow>& rows) : table_rows_(&rows), count_(rows.size()) {}
  Cells(std::size_t count, std::size_t width, const CellText& text)
      : text_(&text), count_(count), width_(width) {}

  std::size_t rows() const { return count_; }
  std::size_t cells_in(std::size_t row) const {
    return table_rows_ ? (*table_rows_)[row].size() : width_;
  }
  std::string_view at(std::size_t row, std::size_t column) const {
    return table_rows_ ? std::string_view((*table_rows_)[row][column]) : (*text_)(row, column);
  }

 private:
  const std::vector<TableRow>* table_rows_ = nullptr;
  const CellText* text_ = nullptr;
  std::size_t count_;
  std::size_t width_ = 0;
};

// One pass over every cell: each column as wide as its widest text, heading included.
std::vector<std::size_t> column_widths(const std::vector<std::string>& headings,
                                       const Cells& cells) {
  std::vector<std::size_t> widths;
  for (const std::string& h : headings) widths.push_back(h.size());
  for (std::size_t r = 0; r < cells.rows(); ++r) {
    std::size_t n = std::min(cells.cells_in(r), widths.size());
    for (std::size_t i = 0; i < n; ++i) widths[i] = std::max(widths[i], cells.at(r, i).size());
  }
  return widths;
}

// The blanks that fill a cell up to its column's width in characters.
std::size_t padding(std::string_view text, std::size_t width) {
  std::size_t chars = utf8::char_count(text);
  return chars < width ? width - chars : 0;
}

// The heading line: each " " + heading left-aligned in its width + " " in `style`, joined
// by `bar`.
void append_heading_line(std::string& out, const std::vector<std::string>& headings,
                         const std::vector<std::size_t>& widths, const std::string& bar,
                         const Style& style, bool color) {
  std::string cell;
  for (std::size_t i = 0; i < headings.size(); ++i) {
    if (i > 0) out += bar;
    cell = " " + headings[i];
    cell.append(padding(headings[i], widths[i]) + 1, ' ');
    out += styled(cell, style, color);
  }
  out += '\n';
}

// Row `r`, its cells unstyled, added in one piece: the loop that long tables spend their
// time in. A short row ends after its last cell; cells beyond the headings are left out.
void append_row(std::string& out, const Cells& cells, std::size_t r,
                const std::vector<std::size_t>& widths, const std::string& bar) {
  std::size_t n = std::min(cells.cells_in(r), widths.size());
  for (std::size_t i = 0; i < n; ++i) {
    std::string_view text = cells.at(r, i);
    std::size_t at = out.size();
    std::size_t lead = i > 0 ? bar.size() : 0;
    std::size_t pad = padding(text, widths[i]);
    out.resize(at + lead + text.size() + pad + 2);
    char* p = std::copy(bar.begin(), bar.begin() + static_cast<std::ptrdiff_t>(lead), &out[at]);
    *p++ = ' ';
    p = std::copy(text.begin(), text.end(), p);
    std::fill_n(p, pad + 1, ' ');
  }
  out += '\n';
}

std::string rule(const std::vector<std::size_t>& widths, const Style& dim, bool color) {
  std::string line;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) line += "┼";
    for (std::size_t k = 0; k < widths[i] + 2; ++k) line += "─";
  }
  return styled(line, dim, color) + "\n";
}

// Builds the table and hands it to `flush` in pieces.
void emit_table(const std::vector<std::string>& headings, const Cells& cells, bool color,
                const Flush& flush) {
  std::vector<std::size_t> widths = column_widths(headings, cells);
  Style bold;
  bold.bold = true;
  Style dim;
  dim.dimmed = true;
  const std::string bar = styled("│", dim, color);
  std::string out = "\n";
  out.reserve(kChunkBytes + kChunkBytes / 4);
  append_heading_line(out, headings, widths, bar, bold, color);
  out += rule(widths, dim, color);
  for (std::size_t r = 0; r < cells.rows(); ++r) {
    append_row(out, cells, r, widths, bar);
    if (out.size() >= kChunkBytes) flush(out);
  }
  out += '\n';
  flush(out);
}

std::string collect(const std::vector<std::string>& headings, const Cells& cells, bool color) {
  std::string all;
  emit_table(headings, cells, color, [&all](std::string& piece) {
    all += piece;
    piece.clear();
  });
  return all;
}

void write(const std::vector<std::string>& headings, const Cells& cells) {
  emit_table(headings, cells, colors_enabled(), [](std::string& piece) {
    write_out(piece);
    piece.clear();
  });
}

}  // namespace

std::string format_table(const std::vector<std::string>& headings,
                         const std::vector<TableRow>& rows, bool color) {
  return collect(headings, Cells(rows), color);
}

void print_table(const std::vector<std::string>& headings, const std::vector<TableRow>& rows) {
  write(headings, Cells(rows));
}

std::string format_table(const std::vector<std::string>& headings, std::size_t rows,
                         const CellText& cell, bool color) {
  return collect(headings, Cells(rows, headings.size(), cell), color);
}

void print_table(const std::vector<std::string>& headings, std::size_t rows, const CellText& cell) {
  write(headings, Cells(rows, headings.size(), cell));
}

}  // namespace ui
