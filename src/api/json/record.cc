#include "api/json/record.h"

#include <cstring>

#include "api/json/messages.h"

namespace json {
namespace {

constexpr std::size_t kNotAField = ~std::size_t{0};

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

// Members usually come in declaration order, so the field after the last one read is tried
// first.
std::size_t find_field(const RecordDecl& decl, std::string_view key, std::size_t hint) {
  if (hint < decl.count && same_key(decl.fields[hint].key, key)) return hint;
  for (std::size_t i = 0; i < decl.count; ++i) {
    if (same_key(decl.fields[i].key, key)) return i;
  }
  return kNotAField;
}

std::string quoted_message(std::string_view what, std::string_view key) {
  std::string out(what);
  out += " `";
  out.append(key);
  out += '`';
  return out;
}

bool read_object_form(Reader& r, const RecordDecl& decl, void* out) {
  std::uint64_t seen = 0;
  std::size_t hint = 0;
  bool first = true;
  for (;;) {
    Step step = r.next_member(first);
    if (step == Step::Fail) return false;
    if (step == Step::End) break;
    std::string_view key;
    if (!r.read_key(key)) return false;
    std::size_t i = find_field(decl, key, hint);
    if (i == kNotAField) {
      if (!r.colon() || !r.skip_value()) return false;
      continue;
    }
    if (seen & (std::uint64_t{1} << i)) {
      r.skip_ws();
      return r.fail_here(quoted_message("duplicate field", key));
    }
    if (!r.colon() || !decl.fields[i].read(r, out)) return false;
    seen |= std::uint64_t{1} << i;
    hint = i + 1;
  }
  r.take();
  for (std::size_t i = 0; i < decl.count; ++i) {
    if (!(seen & (std::uint64_t{1} << i)) && !decl.fields[i].optional)
      return r.fail_here(quoted_message("missing field", decl.fields[i].key));
  }
  return true;
}

bool read_array_form(Reader& r, const RecordDecl& decl, void* out) {
  bool first = true;
  for (std::size_t i = 0; i < decl.count; ++i) {
    Step step = r.next_element(first);
    if (step == Step::Fail) return false;
    if (step == Step::End) {
      r.take();
      return r.fail_here("invalid length " + std::to_string(i) + ", expected struct " +
                         std::string(decl.name) + " with " + std::to_string(decl.count) +
                         " elements");
    }
    if (!decl.fields[i].read(r, out)) return false;
  }
  return r.end_record_array();
}

}  // namespace

bool read_record(Reader& r, const RecordDecl& decl, void* out) {
  char opened;
  if (!r.begin_record(decl.name, opened)) return false;
  return opened == '{' ? read_object_form(r, decl, out) : read_array_form(r, decl, out);
}

std::string read_whole(std::string_view text, const RecordDecl& decl, void* out) {
  Reader r(text);
  if (read_record(r, decl, out)) {
    r.skip_ws();
    if (r.at_end()) return {};
    r.fail_peek(msg::kTrailingCharacters);
  }
  return r.error_text();
}

}  // namespace json
