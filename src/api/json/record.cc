#include "api/json/record.h"

#include "api/json/messages.h"

namespace json {
namespace {

constexpr std::size_t kNotAField = ~std::size_t{0};

// Members usually come in declaration order, so the field after the last one read is tried
// first.
std::size_t find_field(const RecordDecl& decl, std::string_view key, std::size_t hint) {
  if (hint < decl.count && decl.fields[hint].key == key) return hint;
  for (std::size_t i = 0; i < decl.count; ++i) {
    if (decl.fields[i].key == key) return i;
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
