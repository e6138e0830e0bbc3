/*
 * Converts between number text and doubles, and names numbers in error messages. Parsing turns
 * underflow into a signed zero but refuses overflow; magnitude tells the two apart, because
 * from_chars reports both with the same code. Writing avoids exponents and includes a decimal
 * point.
 */
#include "api/json/number.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "platform/ascii.h"

namespace json {
namespace {

// The decimal exponent of the first significant digit of a number text with a nonzero
// digit; only its sign matters, to tell overflow from underflow.
long long magnitude(std::string_view text) {
  std::size_t i = text[0] == '-' ? 1 : 0;
  long long integer_digits = 0, leading_fraction_zeros = 0;
  bool significant = false;
  for (; i < text.size() && ascii::is_digit(text[i]); ++i) {
    if (text[i] != '0') significant = true;
    if (significant) ++integer_digits;
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && ascii::is_digit(text[i]); ++i) {
      if (text[i] != '0') break;
      // Zeros after the point count only while no nonzero integer digit has been seen: 0.00012e3
      // has three, giving 3 - 3 - 1 = -1, as in 1.2e-1.
      if (!significant) ++leading_fraction_zeros;
    }
    while (i < text.size() && ascii::is_digit(text[i])) ++i;
  }
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    for (; i < text.size() && ascii::is_digit(text[i]); ++i) {
      // Stops growing at nine digits, so a huge exponent cannot overflow; the loop still consumes
      // the rest.
      if (exponent < 100000000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  // For 123.4e5 this is 5 + 3 - 1 = 7, as in 1.234e7.
  return significant ? exponent + integer_digits - 1 : exponent - leading_fraction_zeros - 1;
}

}  // namespace

// The text must be one complete number: the end position is ignored, so trailing characters are
// not noticed here.
bool to_double(std::string_view text, double& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  (void)end;
  if (ec == std::errc::result_out_of_range) {
    // 1e400 gives 400 and is refused; 1e-400 gives -400 and becomes zero. from_chars leaves out
    // untouched on a range error, so it is set here.
    if (magnitude(text) > 0) return false;
    out = text[0] == '-' ? -0.0 : 0.0;
    return true;
  }
  // from_chars also reads words such as "inf" and "nan"; the finite check refuses them.
  return ec == std::errc() && std::isfinite(out);
}

// The value must be finite, since the layout relies on finding an e in the scientific form.
std::string float_text(double value) {
  // Scientific form gives the shortest digits and their exponent; laid out positionally.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  std::string out;
  std::size_t i = 0;
  if (sci[0] == '-') {
    out += '-';
    i = 1;
  }
  std::size_t e = sci.find('e');
  std::string digits;
  for (; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  long exponent = std::strtol(std::string(sci.substr(e + 1)).c_str(), nullptr, 10);
  // 1.5e-3 has digits 15 and exponent -3: two zeros follow the point, giving 0.0015.
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  } else if (digits.size() <= static_cast<std::size_t>(exponent) + 1) {
    // 1.5e3 needs 3 + 1 - 2 = 2 zeros, giving 1500.0; the added ".0" keeps it recognizable as a
    // float.
    out += digits;
    out.append(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    out += ".0";
  } else {
    // 1.234e2 splits after 2 + 1 = 3 digits, giving 123.4.
    out.append(digits, 0, static_cast<std::size_t>(exponent) + 1);
    out += '.';
    out.append(digits, static_cast<std::size_t>(exponent) + 1, std::string::npos);
  }
  return out;
}

std::string found_text(const Number& n) {
  switch (n.kind) {
    case Number::Kind::Unsigned:
      return "integer `" + std::to_string(n.u) + "`";
    case Number::Kind::Signed:
      return "integer `" + std::to_string(n.i) + "`";
    case Number::Kind::Float:
      break;
  }
  return "floating point `" + float_text(n.f) + "`";
}

}  // namespace json
