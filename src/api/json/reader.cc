/*
 * Moves one cursor, p_, forward over a JSON text and decodes, checks or skips the value under it.
 * The slow variants take over from the same cursor position when an inlined common case does not
 * apply. Callers open a container, ask next_element or next_member for each item, and take the
 * closing bracket themselves. The first failure stores its message and byte offset through
 * fail_at, and its false passes up through the callers; error_text later turns the offset into a
 * line and column.
 */
#include "api/json/reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "api/json/messages.h"
#include "api/json/scan.h"
#include "platform/ascii.h"
#include "platform/utf8.h"

namespace json {
namespace {

int hex_value(char c) {
  if (ascii::is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string Reader::error_text() const {
  std::string_view before(begin_, error_offset_);
  std::size_t last_lf = before.rfind('\n');
  std::size_t line_start = last_lf == std::string_view::npos ? 0 : last_lf + 1;
  std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  return message_ + " at line " + std::to_string(line) + " column " +
         std::to_string(error_offset_ - line_start);
}

// Only the first error is kept, so a later call cannot replace the message nearest the cause.
// Returning false lets callers record the error and return in one expression.
bool Reader::fail_at(std::string_view message, const char* point) {
  if (!failed_) {
    failed_ = true;
    message_.assign(message);
    error_offset_ = static_cast<std::size_t>(point - begin_);
  }
  return false;
}

// Repeats byte by byte the comparison that failed in literal, to find where the text departs:
// "nul" runs into the end, while "nux" fails just after the x. The loop relies on the zero that
// ends the string literal.
bool Reader::literal_slow(const char* rest) {
  for (; *rest != '\0'; ++rest) {
    if (p_ == end_) return fail_here(msg::kEofValue);
    if (*p_++ != *rest) return fail_here(msg::kExpectedIdent);
  }
  return true;
}

// ---- strings -------------------------------------------------------------------------

bool Reader::string_body(std::string& buf, std::string_view& view) {
  const char* start = p_;
  const char* q = find_special(p_, end_);
  if (q != end_ && *q == '"') {
    // Without escapes the view points into the text itself, which must outlive it, and buf is left
    // alone.
    view = std::string_view(start, static_cast<std::size_t>(q - start));
    p_ = q + 1;
    return true;
  }
  buf.clear();
  for (;;) {
    buf.append(start, q);
    if (q == end_) {
      p_ = end_;
      return fail_here(msg::kEofString);
    }
    p_ = q + 1;
    if (*q == '"') {
      view = buf;
      return true;
    }
    if (*q != '\\') return fail_here(msg::kControlCharacter);
    if (!escape(buf)) return false;
    start = p_;
    q = find_special(p_, end_);
  }
}

bool Reader::escape(std::string& buf) {
  if (p_ == end_) return fail_here(msg::kEofString);
  char c = *p_++;
  switch (c) {
    case '"':
      buf += '"';
      return true;
    case '\\':
      buf += '\\';
      return true;
    case '/':
      buf += '/';
      return true;
    case 'b':
      buf += '\b';
      return true;
    case 'f':
      buf += '\f';
      return true;
    case 'n':
      buf += '\n';
      return true;
    case 'r':
      buf += '\r';
      return true;
    case 't':
      buf += '\t';
      return true;
    case 'u':
      return unicode_escape(buf);
    default:
      return fail_here(msg::kInvalidEscape);
  }
}

// Reads four hex digits, highest first: 00e9 gives 14 * 16 + 9 = 233. With fewer than four bytes
// left it reports the end of the text without looking at them.
bool Reader::hex4(std::uint32_t& out) {
  if (end_ - p_ < 4) {
    p_ = end_;
    return fail_here(msg::kEofString);
  }
  out = 0;
  for (int i = 0; i < 4; ++i) {
    int v = hex_value(*p_++);
    if (v < 0) return fail_here(msg::kInvalidEscape);
    out = out * 16 + static_cast<std::uint32_t>(v);
  }
  return true;
}

// Characters beyond the first plane come as a pair of escaped UTF-16 surrogates; a
// surrogate without its partner is refused.
bool Reader::unicode_escape(std::string& buf) {
  std::uint32_t first;
  if (!hex4(first)) return false;
  if (first >= 0xdc00 && first <= 0xdfff) return fail_here(msg::kLoneSurrogate);
  if (first < 0xd800 || first > 0xdbff) {
    utf8::append(buf, first);
    return true;
  }
  for (char expected : {'\\', 'u'}) {
    if (p_ == end_) return fail_here(msg::kEofString);
    if (*p_++ != expected) return fail_here(msg::kEndOfHexEscape);
  }
  std::uint32_t second;
  if (!hex4(second)) return false;
  if (second < 0xdc00 || second > 0xdfff) return fail_here(msg::kLoneSurrogate);
  // Each half carries ten bits. For d83d and de00 this is 0x10000 + (0x3d << 10) + 0x200 =
  // 0x1f600.
  utf8::append(buf, 0x10000 + ((first - 0xd800) << 10) + (second - 0xdc00));
  return true;
}

// Like string_body without keeping anything: escapes are checked for their form only.
// Most skipped strings hold no escape, so the first quote ends them without a call.
inline bool Reader::skip_string() {
  const char* q = find_special(p_, end_);
  if (q != end_ && *q == '"') {
    p_ = q + 1;
    return true;
  }
  return skip_string_slow();
}

bool Reader::skip_string_slow() {
  for (;;) {
    const char* q = find_special(p_, end_);
    if (q == end_) {
      p_ = end_;
      return fail_here(msg::kEofString);
    }
    p_ = q + 1;
    if (*q == '"') return true;
    if (*q != '\\') return fail_here(msg::kControlCharacter);
    if (p_ == end_) return fail_here(msg::kEofString);
    char c = *p_++;
    if (c == 'u') {
      std::uint32_t ignored;
      if (!hex4(ignored)) return false;
    } else if (c != '"' && c != '\\' && c != '/' && c != 'b' && c != 'f' && c != 'n' && c != 'r' &&
               c != 't') {
      return fail_here(msg::kInvalidEscape);
    }
  }
}

// ---- numbers -------------------------------------------------------------------------

bool Reader::lex_number(NumberLex& lex) {
  lex.start = p_;
  bool& negative = lex.negative;
  negative = *p_ == '-';
  if (negative) ++p_;
  if (p_ == end_) return fail_here(msg::kEofValue);
  char c = *p_++;
  std::uint64_t& significand = lex.significand;
  bool& is_float = lex.is_float;
  significand = 0;
  is_float = false;
  if (c == '0') {
    // A leading zero must stand alone before a fraction or exponent, so 01 is refused.
    if (p_ != end_ && ascii::is_digit(*p_)) return fail_peek(msg::kInvalidNumber);
  } else if (c >= '1' && c <= '9') {
    significand = static_cast<std::uint64_t>(c - '0');
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    while (p_ != end_ && ascii::is_digit(*p_)) {
      auto digit = static_cast<std::uint64_t>(*p_ - '0');
      // Tests before multiplying whether the next digit still fits: after 1844674407370955161 a 5
      // gives the largest 64-bit value, a 6 is too much. From then on significand may wrap, which
      // does no harm because scan_number converts the text instead.
      if (significand > (kMax - digit) / 10) is_float = true;
      significand = significand * 10 + digit;
      ++p_;
    }
  } else {
    return fail_here(msg::kInvalidNumber);
  }
  if (p_ != end_ && *p_ == '.') {
    ++p_;
    const char* digits = p_;
    while (p_ != end_ && ascii::is_digit(*p_)) ++p_;
    if (p_ == digits) return fail_peek(p_ == end_ ? msg::kEofValue : msg::kInvalidNumber);
    is_float = true;
  }
  if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
    ++p_;
    if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ == end_) return fail_here(msg::kEofValue);
    if (!ascii::is_digit(*p_++)) return fail_here(msg::kInvalidNumber);
    while (p_ != end_ && ascii::is_digit(*p_)) ++p_;
    is_float = true;
  }
  return true;
}

// Tries the exact kinds first: 5 is Unsigned, -5 is Signed, and what neither holds, such as 1.5 or
// -9223372036854775809, goes to to_double as text. Only the member that matches kind is set.
bool Reader::scan_number(Number& out) {
  NumberLex lex;
  if (!lex_number(lex)) return false;
  const bool negative = lex.negative, is_float = lex.is_float;
  const std::uint64_t significand = lex.significand;
  constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
  if (!is_float && !negative) {
    out.kind = Number::Kind::Unsigned;
    out.u = significand;
    return true;
  }
  // Zero is left out so that -0 becomes a double and keeps its sign.
  if (!is_float && significand != 0 && significand <= kMinMagnitude) {
    out.kind = Number::Kind::Signed;
    // The magnitude 2^63 has no positive int64_t counterpart to negate, so the minimum is given
    // directly.
    out.i = significand == kMinMagnitude ? std::numeric_limits<std::int64_t>::min()
                                         : -static_cast<std::int64_t>(significand);
    return true;
  }
  out.kind = Number::Kind::Float;
  if (!to_double(std::string_view(lex.start, static_cast<std::size_t>(p_ - lex.start)), out.f))
    return fail_here(msg::kNumberOutOfRange);
  return true;
}

// ---- typed values --------------------------------------------------------------------

bool Reader::invalid_type(std::string_view expected) {
  if (p_ == end_) return fail_peek(msg::kExpectedValue);
  std::string found;
  // Scalars are read to their end first, so the error points after them and a malformed one
  // reports its own error instead. Containers are not entered, so the error stays in front of
  // their bracket.
  switch (*p_) {
    case 'n':
      ++p_;
      if (!literal("ull")) return false;
      found = "null";
      break;
    case 't':
      ++p_;
      if (!literal("rue")) return false;
      found = "boolean `true`";
      break;
    case 'f':
      ++p_;
      if (!literal("alse")) return false;
      found = "boolean `false`";
      break;
    case '"': {
      ++p_;
      std::string buf;
      std::string_view s;
      if (!string_body(buf, s)) return false;
      found = found_string(s);
      break;
    }
    case '[':
      found = "sequence";
      break;
    case '{':
      found = "map";
      break;
    default: {
      if (*p_ != '-' && !ascii::is_digit(*p_)) return fail_peek(msg::kExpectedValue);
      Number n;
      if (!scan_number(n)) return false;
      found = found_text(n);
    }
  }
  return fail_here(invalid_type_message(found, expected));
}

bool Reader::read_text_slow(std::string& out) {
  skip_ws();
  if (p_ == end_) return fail_peek(msg::kEofValue);
  if (*p_ != '"') return invalid_type("a string");
  ++p_;
  std::string_view s;
  if (!string_body(out, s)) return false;
  // string_body leaves either a view into the text, which must be copied, or a view of out itself,
  // which is already in place.
  if (s.data() != out.data()) out.assign(s.data(), s.size());
  return true;
}

bool Reader::read_bool(bool& out) {
  skip_ws();
  if (p_ == end_) return fail_peek(msg::kEofValue);
  if (*p_ == 't') {
    ++p_;
    out = true;
    return literal("rue");
  }
  if (*p_ == 'f') {
    ++p_;
    out = false;
    return literal("alse");
  }
  return invalid_type("a boolean");
}

// Tells two failures apart. With a max of 65535, 1.5 and -0 are doubles and give "invalid type",
// while 70000 and -1 are integers outside the range and give "invalid value".
bool Reader::read_unsigned_slow(std::uint64_t max, std::string_view expected, std::uint64_t& out) {
  skip_ws();
  if (p_ == end_) return fail_peek(msg::kEofValue);
  if (*p_ != '-' && !ascii::is_digit(*p_)) return invalid_type(expected);
  Number n;
  if (!scan_number(n)) return false;
  if (n.kind == Number::Kind::Float)
    return fail_here(invalid_type_message(found_text(n), expected));
  if (n.kind == Number::Kind::Signed || n.u > max) {
    return fail_here("invalid value: " + found_text(n) + ", expected " + std::string(expected));
  }
  out = n.u;
  return true;
}

// Finding no null is not a failure: the cursor stays on the next byte, and the end of the text is
// left for the following reader to report.
bool Reader::take_null(bool& was_null) {
  skip_ws();
  was_null = p_ != end_ && *p_ == 'n';
  if (!was_null) return true;
  ++p_;
  return literal("ull");
}

bool Reader::begin_list(std::string_view expected) {
  skip_ws();
  if (p_ == end_) return fail_peek(msg::kEofValue);
  if (*p_ != '[') return invalid_type(expected);
  ++p_;
  return true;
}

bool Reader::begin_record(std::string_view name, char& opened) {
  skip_ws();
  if (p_ == end_) return fail_peek(msg::kEofValue);
  opened = *p_;
  if (opened != '{' && opened != '[') return invalid_type("struct " + std::string(name));
  ++p_;
  return true;
}

// ---- punctuation ---------------------------------------------------------------------

bool Reader::read_key_slow(std::string_view& key) {
  ++p_;  // the opening quote, seen by next_member
  // A key with escapes is decoded into key_buf_, so its view dies when the next such key
  // overwrites it.
  return string_body(key_buf_, key);
}

// Called once all fields have been read. For two fields, [1,2,3] is refused at the 3 and [1,2,]
// for its trailing comma; a comma here always ends in an error.
bool Reader::end_record_array() {
  skip_ws();
  if (p_ == end_) return fail_peek(msg::kEofList);
  if (*p_ == ']') {
    ++p_;
    return true;
  }
  if (*p_ == ',') {
    ++p_;
    skip_ws();
    return fail_peek(p_ != end_ && *p_ == ']' ? msg::kTrailingComma : msg::kTrailingCharacters);
  }
  return fail_peek(msg::kTrailingCharacters);
}

// ---- skipping ------------------------------------------------------------------------

bool Reader::skip_scalar() {
  char c = *p_;
  switch (c) {
    case '"':
      ++p_;
      return skip_string();
    case 'n':
      ++p_;
      return literal("ull");
    case 't':
      ++p_;
      return literal("rue");
    case 'f':
      ++p_;
      return literal("alse");
    default: {
      if (c != '-' && !ascii::is_digit(c)) return fail_peek(msg::kExpectedValue);
      // Only the grammar is checked, so 1e999 can be skipped although scan_number would find it
      // out of range.
      NumberLex ignored;
      return lex_number(ignored);
    }
  }
}

bool Reader::skip_key_and_colon() {
  ++p_;  // the opening quote, seen by next_member
  return skip_string() && colon();
}

// Depth is kept as one bit per open container (set for objects), not on the machine stack,
// so that any nesting is scanned.
bool Reader::skip_value() {
  // The outer loop starts one value and the inner loop closes what ended with it. For {"a":[1]}
  // depth becomes 1 at the brace and 2 at the bracket; after the 1, both close in the inner loop,
  // depth falls to 0 and the scan is done.
  std::size_t depth = 0;
  for (;;) {
    skip_ws();
    if (p_ == end_) return fail_peek(msg::kEofValue);
    char c = *p_;
    bool value_done = true;
    if (c == '[' || c == '{') {
      ++p_;
      bool first = true;
      Step step = c == '[' ? next_element(first) : next_member(first);
      if (step == Step::Fail) return false;
      if (step == Step::Item) {
        push_open(depth++, c == '{');
        if (c == '{' && !skip_key_and_colon()) return false;
        value_done = false;
      } else {
        // An empty container is complete at once: its closing byte is taken and nothing was
        // pushed.
        ++p_;
      }
    } else if (!skip_scalar()) {
      return false;
    }
    // A value ended: close every container that ends with it.
    while (value_done) {
      if (depth == 0) return true;
      bool object = is_object_open(depth - 1);
      // The container already has an item, so the next one needs a comma before it.
      bool first = false;
      Step step = object ? next_member(first) : next_element(first);
      if (step == Step::Fail) return false;
      if (step == Step::Item) {
        if (object && !skip_key_and_colon()) return false;
        value_done = false;
      } else {
        // The closed container is itself a finished value, so the loop goes on with the one around
        // it.
        ++p_;
        --depth;
      }
    }
  }
}

// Level 70 is bit 6 of word 1. Levels open one at a time, so adding one word is enough. Words stay
// after a container closes, so an array must clear its bit, or one left by an earlier object would
// make it look like an object.
void Reader::push_open(std::size_t level, bool object) {
  std::size_t word = level / 64;
  if (word == skip_bits_.size()) skip_bits_.push_back(0);
  std::uint64_t bit = std::uint64_t{1} << (level % 64);
  skip_bits_[word] = object ? skip_bits_[word] | bit : skip_bits_[word] & ~bit;
}

bool Reader::is_object_open(std::size_t level) const {
  return (skip_bits_[level / 64] >> (level % 64)) & 1;
}

}  // namespace json
