#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/json/messages.h"
#include "api/json/number.h"
#include "api/json/scan.h"
#include "platform/ascii.h"

namespace json {

// Outcome of looking for the next member of an object or element of an array.
enum class Step { Item, End, Fail };

// A cursor over one JSON text: the lexer and the punctuation rules shared by the record
// reader, the untyped reader and the skipper. Every reading function returns false after
// recording the first error; the cursor is not used after that.
//
// Error points follow two rules: malformed text points just after the byte that was not
// accepted (fail_peek, at most the end of the text), every other error just after the last
// byte taken (fail_here).
class Reader {
 public:
  explicit Reader(std::string_view text)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  bool failed() const { return failed_; }
  // The recorded error's message followed by " at line L column C".
  std::string error_text() const;

  void skip_ws() {
    while (p_ != end_ && is_ws(*p_)) ++p_;
  }
  bool at_end() const { return p_ == end_; }
  // The byte at the cursor; only when !at_end().
  char peek() const { return *p_; }
  // Takes the byte at the cursor (a bracket or brace already looked at).
  void take() { ++p_; }
  // Bytes taken so far, and bytes left.
  std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }
  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }

  // Typed values. Whitespace before the value is skipped; `expected` is the kind's
  // expectation text for "invalid type" and "invalid value".
  bool read_text(std::string& out);
  bool read_bool(bool& out);
  bool read_unsigned(std::uint64_t max, std::string_view expected, std::uint64_t& out);
  // The general forms of the two above, for what their inlined common case does not take.
  bool read_text_slow(std::string& out);
  bool read_unsigned_slow(std::uint64_t max, std::string_view expected, std::uint64_t& out);
  // Takes a `null` if one stands at the cursor and says so.
  bool take_null(bool& was_null);
  // Opens an array where a list is expected.
  bool begin_list(std::string_view expected);
  // Opens an object or array where the record `name` is expected; `opened` is '{' or '['.
  bool begin_record(std::string_view name, char& opened);

  // Punctuation. After Step::End the closing bracket or brace is at the cursor (take() it);
  // after Step::Item a key (objects) or a value (arrays) follows.
  Step next_element(bool& first);
  Step next_member(bool& first);
  // Reads an object key; the view lives until the next key is read.
  bool read_key(std::string_view& key);
  bool read_key_slow(std::string_view& key);
  // Takes the key at the cursor (at its opening quote) if it is exactly the N bytes at
  // `key`, which hold nothing that needs escaping; the comparison is a few loads.
  template <std::size_t N>
  bool take_key(const char* key) {
    if (static_cast<std::size_t>(end_ - p_) < N + 2 || p_[N + 1] != '"') return false;
    if (!same_bytes<N>(p_ + 1, key)) return false;
    p_ += N + 2;
    return true;
  }
  bool colon();
  // Closes a record's array form after its last field.
  bool end_record_array();

  // Scans one well-formed value of any kind without keeping it, through any depth.
  bool skip_value();

  // Lower-level pieces of the untyped reader.
  // The cursor just after an opening quote: reads the string's contents, as a view into the
  // text when it holds no escape, else decoded into `buf` (and viewed there).
  bool string_body(std::string& buf, std::string_view& view);
  // The cursor at '-' or a digit.
  bool scan_number(Number& out);
  // The rest of a literal whose first byte was taken.
  template <std::size_t N>
  bool literal(const char (&rest)[N]) {
    constexpr std::size_t n = N - 1;
    if (static_cast<std::size_t>(end_ - p_) >= n && same_bytes<n>(p_, rest)) {
      p_ += n;
      return true;
    }
    return literal_slow(rest);
  }
  bool literal_slow(const char* rest);
  // "invalid type" for the value at the cursor, or that value's own syntax error.
  bool invalid_type(std::string_view expected);

  bool fail_here(std::string_view message) { return fail_at(message, p_); }
  bool fail_peek(std::string_view message) { return fail_at(message, p_ == end_ ? p_ : p_ + 1); }

 private:
  static bool is_ws(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
  bool fail_at(std::string_view message, const char* point);
  Step stop(std::string_view message) {
    fail_peek(message);
    return Step::Fail;
  }
  bool escape(std::string& buf);
  bool unicode_escape(std::string& buf);
  bool hex4(std::uint32_t& out);
  // A number's grammar, checked without converting it.
  struct NumberLex {
    const char* start;
    bool negative;
    bool is_float;  // a fraction, an exponent, or too many digits for 64 bits
    std::uint64_t significand;
  };
  bool lex_number(NumberLex& lex);
  bool skip_string();
  bool skip_string_slow();
  bool skip_scalar();
  bool skip_key_and_colon();
  void push_open(std::size_t level, bool object);
  bool is_object_open(std::size_t level) const;

  const char* begin_;
  const char* p_;
  const char* end_;
  bool failed_ = false;
  std::string message_;
  std::size_t error_offset_ = 0;
  std::string key_buf_;
  std::vector<std::uint64_t> skip_bits_;
};

// The punctuation steps and the common case of strings and integers run for every member
// and element, so they are inlined.

// A string without escapes, the usual case, is copied in one go.
inline bool Reader::read_text(std::string& out) {
  skip_ws();
  if (p_ != end_ && *p_ == '"') {
    const char* q = find_special(p_ + 1, end_);
    if (q != end_ && *q == '"') {
      auto n = static_cast<std::size_t>(q - p_ - 1);
      // A fresh member is built in place, which keeps short texts out of library calls.
      if (out.empty())
        out = std::string(p_ + 1, n);
      else
        out.assign(p_ + 1, n);
      p_ = q + 1;
      return true;
    }
  }
  return read_text_slow(out);
}

inline bool Reader::read_key(std::string_view& key) {
  const char* q = find_special(p_ + 1, end_);  // after the opening quote, seen by next_member
  if (q != end_ && *q == '"') {
    key = std::string_view(p_ + 1, static_cast<std::size_t>(q - p_ - 1));
    p_ = q + 1;
    return true;
  }
  return read_key_slow(key);
}

// A plain integer of at most 19 digits cannot overflow; anything else (a sign, a fraction,
// an exponent, a leading zero before digits, more digits) takes the general lexer.
inline bool Reader::read_unsigned(std::uint64_t max, std::string_view expected,
                                  std::uint64_t& out) {
  skip_ws();
  const char* q = p_;
  if (q != end_ && ascii::is_digit(*q)) {
    std::uint64_t v = static_cast<std::uint64_t>(*q++ - '0');
    if (v != 0) {
      const char* limit = end_ - q > 18 ? q + 18 : end_;
      while (q != limit && ascii::is_digit(*q)) v = v * 10 + static_cast<std::uint64_t>(*q++ - '0');
    }
    bool plain = q == end_ || (!ascii::is_digit(*q) && *q != '.' && *q != 'e' && *q != 'E');
    if (plain && v <= max) {
      p_ = q;
      out = v;
      return true;
    }
  }
  return read_unsigned_slow(max, expected, out);
}

inline Step Reader::next_element(bool& first) {
  skip_ws();
  if (p_ == end_) return stop(msg::kEofList);
  char c = *p_;
  if (c == ']') return Step::End;
  if (c == ',' && !first) {
    ++p_;
    skip_ws();
    if (p_ == end_) return stop(msg::kEofValue);
    if (*p_ == ']') return stop(msg::kTrailingComma);
    return Step::Item;
  }
  if (!first) return stop(msg::kExpectedListEnd);
  first = false;
  return Step::Item;
}

inline Step Reader::next_member(bool& first) {
  skip_ws();
  if (p_ == end_) return stop(msg::kEofObject);
  char c = *p_;
  if (c == '}') return Step::End;
  if (c == ',' && !first) {
    ++p_;
    skip_ws();
    if (p_ == end_) return stop(msg::kEofValue);
    c = *p_;
  } else if (!first) {
    return stop(msg::kExpectedObjectEnd);
  }
  first = false;
  if (c == '"') return Step::Item;
  if (c == '}') return stop(msg::kTrailingComma);
  return stop(msg::kKeyMustBeString);
}

inline bool Reader::colon() {
  skip_ws();
  if (p_ == end_) return fail_peek(msg::kEofObject);
  if (*p_ != ':') return fail_peek(msg::kExpectedColon);
  ++p_;
  return true;
}

}  // namespace json
