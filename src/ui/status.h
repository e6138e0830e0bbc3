#pragma once

#include <string>
#include <string_view>

namespace ui {

enum class StatusKind { Info, Success, Warning, Error };

// One status line: the kind's symbol (bold, in its colour when `color`), a blank, the
// message as given, a line end.
std::string format_status(StatusKind kind, std::string_view message, bool color);

// An empty line, then the title in bold and underlined, then a line end.
std::string format_header(std::string_view title, bool color);

// Info, success and warning go to standard output, errors to standard error.
void print_info(std::string_view message);
void print_success(std::string_view message);
void print_warning(std::string_view message);
void print_error(std::string_view message);

// The header on standard output.
void print_header(std::string_view title);

}  // namespace ui
