/*
 * Does the part of record reading that needs only a RecordDecl, not the record's type, for the
 * templates in record.h. While an object is read, find_field maps a key to its index and
 * fail_duplicate reports a repeated one; after the closing brace, check_missing looks for gaps in
 * the bits gathered. fail_length serves the array form, and list_capacity sizes growing lists.
 */
#include "api/json/record.h"

#include <algorithm>
#include <cstring>

#include "api/json/messages.h"

namespace json {
namespace {

// Copies the bytes because p may be unaligned for T.
template <class T>
T load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Keys are short, so they are compared in two overlapping words rather than through a
// library call.
bool same_key(std::string_view a, std::string_view b) {
  std::size_t n = a.size();
  if (n != b.size()) return false;
  const char *x = a.data(), *y = b.data();
  if (n >= 8) {
    // For 20 bytes this compares 0-7 and 8-15; the return below then compares 12-19, overlapping.
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      if (load<std::uint64_t>(x + i) != load<std::uint64_t>(y + i)) return false;
    }
    return load<std::uint64_t>(x + n - 8) == load<std::uint64_t>(y + n - 8);
  }
  if (n >= 4) {
    return load<std::uint32_t>(x) == load<std::uint32_t>(y) &&
           load<std::uint32_t>(x + n - 4) == load<std::uint32_t>(y + n - 4);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return false;
  }
  return true;
}

std::string quoted_message(std::string_view what, std::string_view key) {
  std::string out(what);
  out += " `";
  out.append(key);
  out += '`';
  return out;
}

}  // namespace

std::size_t list_capacity(std::size_t size, std::size_t bytes_read, std::size_t bytes_left,
                          std::size_t element_size) {
  constexpr std::size_t kEnoughToJudge = 64;
  if (size < kEnoughToJudge || bytes_read == 0) return size == 0 ? 1 : 2 * size;
  double n = static_cast<double>(size);
  // With 64 elements of 200 bytes, 6400 bytes read and 57600 left, 640 elements are expected but
  // only 64 + 288 = 352 are affordable, so 352 is returned.
  double expected = n * (1 + static_cast<double>(bytes_left) / static_cast<double>(bytes_read));
  double affordable = n + static_cast<double>(bytes_left / element_size);
  double wanted = std::min(expected * 1.1 + 1, std::max(affordable, 4 * n));
  return std::max(2 * size, static_cast<std::size_t>(wanted));
}

namespace record_detail {

// Members usually come in declaration order, so the field after the last one read is tried
// first.
std::size_t find_field(const RecordDecl& decl, std::string_view key, std::size_t hint) {
  // The bound check also turns away kNotAField, which read_object_form passes because it has
  // already tried its hint.
  if (hint < decl.count && same_key(decl.fields[hint].key, key)) return hint;
  for (std::size_t i = 0; i < decl.count; ++i) {
    if (same_key(decl.fields[i].key, key)) return i;
  }
  return kNotAField;
}

// Bit i of seen stands for field i, so the first gap in declaration order is the one reported.
bool check_missing(Reader& r, const RecordDecl& decl, std::uint64_t seen) {
  for (std::size_t i = 0; i < decl.count; ++i) {
    if (!(seen & (std::uint64_t{1} << i)) && !decl.fields[i].optional)
      return r.fail_here(quoted_message("missing field", decl.fields[i].key));
  }
  return true;
}

// The key is already taken; skipping whitespace puts the error just before the byte that follows.
bool fail_duplicate(Reader& r, std::string_view key) {
  r.skip_ws();
  return r.fail_here(quoted_message("duplicate field", key));
}

// The cursor is on the closing bracket, which is taken so that the error points after it.
bool fail_length(Reader& r, const RecordDecl& decl, std::size_t length) {
  r.take();
  return r.fail_here("invalid length " + std::to_string(length) + ", expected struct " +
                     std::string(decl.name) + " with " + std::to_string(decl.count) + " elements");
}

}  // namespace record_detail
}  // namespace json
