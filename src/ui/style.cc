/*
 * Wraps text in terminal escape sequences: the style becomes a list of codes, which goes before
 * the text, with a reset after it.
 */
#include "ui/style.h"

#include "ui/color.h"

namespace ui {
namespace {

const char* color_code(Color c) {
  switch (c) {
    case Color::Red:
      return "31";
    case Color::Green:
      return "32";
    case Color::Yellow:
      return "33";
    case Color::Blue:
      return "34";
    case Color::Cyan:
      return "36";
  }
  return "39";
}

// The SGR parameters in their fixed order: styles first, then the colour.
std::string sgr_codes(const Style& style) {
  std::string codes;
  auto add = [&codes](const char* code) {
    // The separator goes only between codes: bold with red gives "1;31", red alone "31".
    if (!codes.empty()) codes += ';';
    codes += code;
  };
  if (style.bold) add("1");
  if (style.dimmed) add("2");
  if (style.underline) add("4");
  if (style.color) add(color_code(*style.color));
  return codes;
}

}  // namespace

std::string styled(std::string_view text, const Style& style, bool enabled) {
  std::string codes = enabled ? sgr_codes(style) : std::string();
  // Covers both colour off and a style without attributes; an empty list would otherwise still add
  // escape sequences around the text.
  if (codes.empty()) return std::string(text);
  std::string out = "\x1b[" + codes + "m";
  out.append(text);
  out += "\x1b[0m";
  return out;
}

std::string paint(std::string_view text, const Style& style) {
  return styled(text, style, colors_enabled());
}

}  // namespace ui
