#pragma once

// ASCII character classes, the same whatever the locale (unlike <cctype>'s).
namespace ascii {

constexpr bool is_digit(char c) {
  return static_cast<unsigned char>(c - '0') <= 9;
}

}  // namespace ascii
