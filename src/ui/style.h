#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ui {

enum class Color { Red, Green, Yellow, Blue, Cyan };

// How a piece of text is shown when colour is on; with colour off all of it disappears.
struct Style {
  bool bold = false;
  bool dimmed = false;
  bool underline = false;
  std::optional<Color> color;
};

// The text wrapped in its SGR sequence and the reset when `enabled`, else the text alone.
// A style without any attribute writes the text alone as well.
std::string styled(std::string_view text, const Style& style, bool enabled);

// styled() under the process-wide colour decision (colors_enabled()).
std::string paint(std::string_view text, const Style& style);

}  // namespace ui
