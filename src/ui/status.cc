/*
 * Builds the one-line status messages and section headers and prints them. Each print function
 * formats its text first, using the process-wide colour decision, then writes the finished string
 * in one call. The kind selects a symbol and colour from a constant table.
 */
#include "ui/status.h"

#include "ui/color.h"
#include "ui/output.h"
#include "ui/style.h"

namespace ui {
namespace {

struct StatusLook {
  StatusKind kind;
  const char* symbol;
  Color color;
};

constexpr StatusLook kLooks[] = {
    {StatusKind::Info, "ℹ", Color::Blue},
    {StatusKind::Success, "✓", Color::Green},
    {StatusKind::Warning, "⚠", Color::Yellow},
    {StatusKind::Error, "✗", Color::Red},
};

const StatusLook& look_of(StatusKind kind) {
  for (const StatusLook& look : kLooks) {
    if (look.kind == kind) return look;
  }
  // Reached only for a value outside the four enumerators, which then looks like Info; a new kind
  // needs its own row in kLooks.
  return kLooks[0];
}

}  // namespace

std::string format_status(StatusKind kind, std::string_view message, bool color) {
  const StatusLook& look = look_of(kind);
  Style style;
  style.bold = true;
  style.color = look.color;
  std::string line = styled(look.symbol, style, color);
  line += ' ';
  line.append(message);
  line += '\n';
  return line;
}

std::string format_header(std::string_view title, bool color) {
  Style style;
  style.bold = true;
  style.underline = true;
  return "\n" + styled(title, style, color) + "\n";
}

void print_info(std::string_view message) {
  write_out(format_status(StatusKind::Info, message, colors_enabled()));
}

void print_success(std::string_view message) {
  write_out(format_status(StatusKind::Success, message, colors_enabled()));
}

void print_warning(std::string_view message) {
  write_out(format_status(StatusKind::Warning, message, colors_enabled()));
}

void print_error(std::string_view message) {
  // colors_enabled() is not told the stream, so error lines follow the same decision as the
  // others.
  write_err(format_status(StatusKind::Error, message, colors_enabled()));
}

void print_header(std::string_view title) {
  write_out(format_header(title, colors_enabled()));
}

}  // namespace ui
