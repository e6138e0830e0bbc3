/*
 * Picks the largest unit whose bound the count exceeds, divides by it and prints two decimals;
 * smaller counts are printed whole.
 */
#include "commands/generate/size_text.h"

#include <cstdio>

namespace generate {
namespace {

std::string two_decimals(double value, const char* unit) {
  // Large enough: the longest text, "17592186044416.00 MB", has 20 characters.
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %s", value, unit);
  return text;
}

}  // namespace

std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kKilo = 1024;
  constexpr std::uint64_t kMega = 1024 * 1024;
  if (bytes > kMega) return two_decimals(static_cast<double>(bytes) / kMega, "MB");
  if (bytes > kKilo) return two_decimals(static_cast<double>(bytes) / kKilo, "KB");
  return std::to_string(bytes) + " bytes";
}

}  // namespace generate
