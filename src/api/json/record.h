#pragma once

// Records declared once, read by one generic reader.
//
// A record X is a plain struct plus one declaration next to it:
//
//   template <>
//   struct json::Declaration<Owner> {
//     static constexpr std::string_view name = "Owner";
//     static constexpr json::Field fields[] = {
//         json::field<json::U64, &Owner::id>("id"),
//         json::field<json::Text, &Owner::name>("name"),
//         json::field<json::Optional<json::Text>, &Owner::email>("email"),
//     };
//   };
//
// The field order is the order of the array form and of the missing-field search. The kind
// names the JSON value accepted and the expectation text of errors; it must match the
// member's C++ type, which is checked at compile time.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "api/json/messages.h"
#include "api/json/parsed.h"
#include "api/json/reader.h"

namespace json {

// One field of a record: its key, whether it may be absent, and how its member is read.
struct Field {
  std::string_view key;
  bool optional;
  bool (*read)(Reader& reader, void* record);
};

// What the generic reader knows of a record.
struct RecordDecl {
  std::string_view name;
  const Field* fields;
  std::size_t count;
};

// Specialised once per record (see above).
template <class X>
struct Declaration;

template <class X>
inline constexpr RecordDecl kRecord{Declaration<X>::name, Declaration<X>::fields,
                                    std::size(Declaration<X>::fields)};

// Reads one record value (object or array form) at the reader's cursor.
template <class X>
bool read_record(Reader& reader, X& out);

// ---- kinds ---------------------------------------------------------------------------

struct Text {
  using type = std::string;
  static bool read(Reader& r, type& out) { return r.read_text(out); }
};

struct Boolean {
  using type = bool;
  static bool read(Reader& r, type& out) { return r.read_bool(out); }
};

// Unsigned integers of one width; `Name` gives the expectation text.
template <class T, const char* Name>
struct Unsigned {
  using type = T;
  static bool read(Reader& r, type& out) {
    std::uint64_t v;
    if (!r.read_unsigned(std::numeric_limits<T>::max(), Name, v)) return false;
    out = static_cast<T>(v);
    return true;
  }
};

inline constexpr char kU64Name[] = "u64";
inline constexpr char kUsizeName[] = "usize";
inline constexpr char kU32Name[] = "u32";
inline constexpr char kU16Name[] = "u16";

// Ids.
using U64 = Unsigned<std::uint64_t, kU64Name>;
// Counts: the same values as ids, named apart in errors.
using Usize = Unsigned<std::uint64_t, kUsizeName>;
// Version numbers and lengths.
using U32 = Unsigned<std::uint32_t, kU32Name>;
// Ports.
using U16 = Unsigned<std::uint16_t, kU16Name>;

template <class K>
struct Optional {
  using type = std::optional<typename K::type>;
  static bool read(Reader& r, type& out) {
    bool was_null;
    if (!r.take_null(was_null)) return false;
    if (was_null) {
      out.reset();
      return true;
    }
    return K::read(r, out.emplace());
  }
};

// The capacity a full list of `size` elements of `element_size` bytes grows to, having taken
// `bytes_read` bytes of the text for them with `bytes_left` still to come. Doubling alone
// would copy a list that fills most of a large reply (a project list) near its end, with
// both copies alive. So, once there are enough elements to judge, the list is given room
// for the elements the rest of the text would hold at its bytes per element so far, with a
// tenth to spare, as far as that room takes no more memory than the text still to read (or
// four times the size); never less than double.
std::size_t list_capacity(std::size_t size, std::size_t bytes_read, std::size_t bytes_left,
                          std::size_t element_size);

template <class K>
struct List {
  using type = std::vector<typename K::type>;
  static bool read(Reader& r, type& out) {
    if (!r.begin_list("a sequence")) return false;
    const std::size_t start = r.offset();
    bool first = true;
    for (;;) {
      Step step = r.next_element(first);
      if (step == Step::Fail) return false;
      if (step == Step::End) break;
      if (out.size() == out.capacity())
        out.reserve(
            list_capacity(out.size(), r.offset() - start, r.left(), sizeof(typename K::type)));
      if (!K::read(r, out.emplace_back())) return false;
    }
    r.take();
    return true;
  }
};

template <class X>
struct Nested {
  using type = X;
  static bool read(Reader& r, type& out) { return read_record(r, out); }
};

// ---- declarations --------------------------------------------------------------------

template <class M>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
  using record = C;
  using type = T;
};

template <class K>
inline constexpr bool kIsOptional = false;
template <class K>
inline constexpr bool kIsOptional<Optional<K>> = true;

template <class K, auto Member>
bool read_member(Reader& r, void* record) {
  using X = typename MemberOf<decltype(Member)>::record;
  return K::read(r, static_cast<X*>(record)->*Member);
}

template <class K, auto Member>
constexpr Field field(std::string_view key) {
  static_assert(std::is_same_v<typename K::type, typename MemberOf<decltype(Member)>::type>,
                "the kind of a field must match its member's type");
  return Field{key, kIsOptional<K>, &read_member<K, Member>};
}

// ---- the record reader -----------------------------------------------------------------
//
// Instantiated per record so that every field's reader is a direct, inlinable call and every
// key comparison has a length known at compile time.

namespace record_detail {

constexpr std::size_t kNotAField = ~std::size_t{0};

// The field whose key is `key`, trying `hint` first; kNotAField if none.
std::size_t find_field(const RecordDecl& decl, std::string_view key, std::size_t hint);
// The error for the first required field absent from `seen`; true when there is none.
bool check_missing(Reader& r, const RecordDecl& decl, std::uint64_t seen);
bool fail_duplicate(Reader& r, std::string_view key);
bool fail_length(Reader& r, const RecordDecl& decl, std::size_t length);

template <class X, std::size_t I>
bool read_field(Reader& r, X& out) {
  constexpr auto read = Declaration<X>::fields[I].read;
  return read(r, &out);
}

template <class X, std::size_t... I>
bool read_field_at(Reader& r, X& out, std::size_t i, std::index_sequence<I...>) {
  bool ok = false;
  (void)((i == I && (ok = read_field<X, I>(r, out), true)) || ...);
  return ok;
}

template <class X, std::size_t I>
bool take_key_of(Reader& r) {
  constexpr std::string_view key = Declaration<X>::fields[I].key;
  return r.take_key<key.size()>(key.data());
}

// Takes the key of field `i` if it is the one at the cursor.
template <class X, std::size_t... I>
bool take_key_at(Reader& r, std::size_t i, std::index_sequence<I...>) {
  bool taken = false;
  (void)((i == I && (taken = take_key_of<X, I>(r), true)) || ...);
  return taken;
}

template <class X>
bool read_object_form(Reader& r, X& out) {
  const RecordDecl& decl = kRecord<X>;
  constexpr auto indices = std::make_index_sequence<kRecord<X>.count>();
  std::uint64_t seen = 0;
  std::size_t hint = 0;
  bool first = true;
  for (;;) {
    Step step = r.next_member(first);
    if (step == Step::Fail) return false;
    if (step == Step::End) break;
    std::size_t i = hint;
    std::string_view key;
    if (take_key_at<X>(r, hint, indices)) {
      key = decl.fields[i].key;
    } else {
      if (!r.read_key(key)) return false;
      i = find_field(decl, key, kNotAField);
      if (i == kNotAField) {
        if (!r.colon() || !r.skip_value()) return false;
        continue;
      }
    }
    if (seen & (std::uint64_t{1} << i)) return fail_duplicate(r, key);
    if (!r.colon() || !read_field_at(r, out, i, indices)) return false;
    seen |= std::uint64_t{1} << i;
    hint = i + 1;
  }
  r.take();
  return check_missing(r, decl, seen);
}

template <class X, std::size_t... I>
bool read_array_form(Reader& r, X& out, std::index_sequence<I...>) {
  bool first = true;
  auto element = [&](std::size_t i, auto read) {
    Step step = r.next_element(first);
    if (step == Step::Fail) return false;
    if (step == Step::End) return fail_length(r, kRecord<X>, i);
    return read();
  };
  return (element(I, [&] { return read_field<X, I>(r, out); }) && ...) && r.end_record_array();
}

}  // namespace record_detail

template <class X>
bool read_record(Reader& r, X& out) {
  char opened;
  if (!r.begin_record(Declaration<X>::name, opened)) return false;
  constexpr auto indices = std::make_index_sequence<kRecord<X>.count>();
  return opened == '{' ? record_detail::read_object_form(r, out)
                       : record_detail::read_array_form(r, out, indices);
}

// Reads a whole text as one record, surrounding whitespace allowed; the error text or empty.
template <class X>
std::string read_whole(std::string_view text, X& out) {
  Reader r(text);
  if (read_record(r, out)) {
    r.skip_ws();
    if (r.at_end()) return {};
    r.fail_peek(msg::kTrailingCharacters);
  }
  return r.error_text();
}

// X::from_json in one line.
template <class X>
Parsed<X> read_text_as(std::string_view text) {
  static_assert(kRecord<X>.count <= 64, "a record has at most 64 fields");
  X out{};
  std::string error = read_whole(text, out);
  if (!error.empty()) return Parsed<X>::failure(std::move(error));
  return Parsed<X>(std::move(out));
}

}  // namespace json
