#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace json {

// A JSON number as read: an integer when it has neither fraction nor exponent and fits in
// 64 bits (unsigned, or signed when negative), otherwise a double ("-0" included).
struct Number {
  enum class Kind { Unsigned, Signed, Float };
  Kind kind = Kind::Unsigned;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;
};

// Converts a grammatically valid JSON number text to a double; false when its magnitude is
// beyond the range of a double (texts too small for one become zero).
bool to_double(std::string_view text, double& out);

// The shortest decimal form that reads back as the same double, written out without an
// exponent and always with a decimal point ("1.5", "1000.0", "-0.0").
std::string float_text(double value);

// How a number is named in "invalid type" messages: "integer `5`", "floating point `1.5`".
std::string found_text(const Number& n);

}  // namespace json
