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
#include <vector>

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

// Reads one record value (object or array form) at the reader's cursor.
bool read_record(Reader& reader, const RecordDecl& decl, void* out);
// Reads a whole text as one record, surrounding whitespace allowed; the error text or empty.
std::string read_whole(std::string_view text, const RecordDecl& decl, void* out);

template <class X>
inline constexpr RecordDecl kRecord{Declaration<X>::name, Declaration<X>::fields,
                                    std::size(Declaration<X>::fields)};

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

template <class K>
struct List {
  using type = std::vector<typename K::type>;
  static bool read(Reader& r, type& out) {
    if (!r.begin_list("a sequence")) return false;
    bool first = true;
    for (;;) {
      Step step = r.next_element(first);
      if (step == Step::Fail) return false;
      if (step == Step::End) break;
      if (!K::read(r, out.emplace_back())) return false;
    }
    r.take();
    return true;
  }
};

template <class X>
struct Nested {
  using type = X;
  static bool read(Reader& r, type& out) { return read_record(r, kRecord<X>, &out); }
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

// X::from_json in one line.
template <class X>
Parsed<X> read_text_as(std::string_view text) {
  static_assert(kRecord<X>.count <= 64, "a record has at most 64 fields");
  X out{};
  std::string error = read_whole(text, kRecord<X>, &out);
  if (!error.empty()) return Parsed<X>::failure(std::move(error));
  return Parsed<X>(std::move(out));
}

}  // namespace json
