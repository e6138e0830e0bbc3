/*
 * Checks how json::read_text_as turns JSON text into declared records, down to the exact error
 * with its line and column. Small record types are described to the reader through
 * json::Declaration, and outcome reduces a read to one string, so that run_cases can work through
 * tables of texts. Tests that need the values call the reader directly. The last two tests read no
 * text and call json::list_capacity with chosen sizes.
 */
#include "api/json/record.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Test records: one field of each kind, and a small record with an optional field.
template <class K>
struct One {
  typename K::type v;
};

// An object may leave out note, but the array form needs all three elements in declaration order,
// with null for an empty note.
struct Pair {
  std::uint64_t id;
  std::string name;
  std::optional<std::string> note;
};

// Keys of many lengths, to tell apart keys that differ in a single byte anywhere.
struct Lengths {
  std::uint64_t a, b, c, d, e, f;
};

}  // namespace

// A specialization of json::Declaration cannot stand in the unnamed namespace, so the records are
// declared above and described here, ahead of the first read.
template <class K>
struct json::Declaration<One<K>> {
  static constexpr std::string_view name = "One";
  static constexpr Field fields[] = {field<K, &One<K>::v>("v")};
};

template <>
struct json::Declaration<Pair> {
  static constexpr std::string_view name = "Pair";
  // The order counts: it decides which missing field is reported first and which array element
  // fills which field.
  static constexpr Field fields[] = {
      field<U64, &Pair::id>("id"),
      field<Text, &Pair::name>("name"),
      field<Optional<Text>, &Pair::note>("note"),
  };
};

template <>
struct json::Declaration<Lengths> {
  static constexpr std::string_view name = "Lengths";
  // The keys have 1, 3, 5, 8, 11 and 17 bytes. As N in same_bytes these lengths reach each of its
  // branches: single bytes, 32-bit words, 64-bit words and memcmp. Each key also begins the next,
  // so length has to count in a match.
  static constexpr Field fields[] = {
      field<U64, &Lengths::a>("k"),           field<U64, &Lengths::b>("key"),
      field<U64, &Lengths::c>("key45"),       field<U64, &Lengths::d>("key45678"),
      field<U64, &Lengths::e>("key45678901"), field<U64, &Lengths::f>("key45678901234567"),
  };
};

namespace {

using json::Boolean;
using json::List;
using json::Nested;
using json::Optional;
using json::Text;
using json::U16;
using json::U32;
using json::U64;
using json::Usize;

// "ok" or the reading error.
template <class X>
std::string outcome(std::string_view text) {
  auto parsed = json::read_text_as<X>(text);
  return parsed.ok() ? "ok" : parsed.error();
}

struct Case {
  // Converted to a std::string_view that ends at the first zero byte, so a case cannot contain a
  // raw one.
  const char* text;
  std::string (*read)(std::string_view);
  const char* expected;
};

void run_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.read(c.text), c.expected) << "text: " << c.text;
}

// Only the end of the object shows that a field is missing, so the closing brace gives the
// position: it is byte 8 of {"id":1}. Just the first missing field is named. Keys match by case,
// so "ID" is unknown and id stays missing.
TEST(RecordRules, MissingFieldsAreReportedInDeclarationOrderAtTheClosingBrace) {
  run_cases({
      {"{}", outcome<Pair>, "missing field `id` at line 1 column 2"},
      {R"({"name":"n"})", outcome<Pair>, "missing field `id` at line 1 column 12"},
      {R"({"id":1})", outcome<Pair>, "missing field `name` at line 1 column 8"},
      {"{\n  \"id\": 1\n}", outcome<Pair>, "missing field `name` at line 3 column 1"},
      {R"({"ID":1,"name":"n"})", outcome<Pair>, "missing field `id` at line 1 column 19"},
      {R"({"id":1,"name":"n"})", outcome<Pair>, "ok"},
      {R"({"note":null,"name":"n","id":1})", outcome<Pair>, "ok"},
  });
}

TEST(RecordRules, DuplicateFieldsFailAtTheRepeatedKeyAndTheWhitespaceAfterIt) {
  run_cases({
      {R"({"id":1,"id":1})", outcome<Pair>, "duplicate field `id` at line 1 column 12"},
      {R"({"id":1,"id"  :2})", outcome<Pair>, "duplicate field `id` at line 1 column 14"},
      {"{\"note\":null,\n\"note\"\n:null}", outcome<Pair>,
       "duplicate field `note` at line 3 column 0"},
      // The value after a repeated key is never looked at.
      {R"({"id":1,"id"x)", outcome<Pair>, "duplicate field `id` at line 1 column 12"},
      {R"({"x":1,"x":[2],"id":1,"name":"n"})", outcome<Pair>, "ok"},
  });
}

// Too few elements are reported at the closing bracket. After a comma the place matters: following
// the second element a value is still due, so the end of the text is an EOF error, but following
// the third, the end of the text or another value gives "trailing characters".
TEST(RecordRules, ArrayForm) {
  run_cases({
      {R"([5,"n",null])", outcome<Pair>, "ok"},
      {R"([5,"n"])", outcome<Pair>,
       "invalid length 2, expected struct Pair with 3 elements at line 1 column 7"},
      {"[]", outcome<Pair>,
       "invalid length 0, expected struct Pair with 3 elements at line 1 column 2"},
      {R"([5,"n",null,1])", outcome<Pair>, "trailing characters at line 1 column 13"},
      {R"([5,"n",null,])", outcome<Pair>, "trailing comma at line 1 column 13"},
      {R"([5,"n",null,)", outcome<Pair>, "trailing characters at line 1 column 12"},
      {R"([5,"n",null)", outcome<Pair>, "EOF while parsing a list at line 1 column 11"},
      {R"([5,"n",)", outcome<Pair>, "EOF while parsing a value at line 1 column 7"},
      {R"([5,"n",])", outcome<Pair>, "trailing comma at line 1 column 8"},
      {R"([5 "n"])", outcome<Pair>, "expected `,` or `]` at line 1 column 4"},
      {R"([,5])", outcome<Pair>, "expected value at line 1 column 2"},
  });
}

// A scalar of the wrong type is read to its end first, so the column is its last byte: null in
// {"v":null} fills bytes 6 to 9. For an optional, the message names the inner kind.
TEST(RecordRules, FoundValueTexts) {
  // Columns count bytes of the source, not decoded characters: three escapes of six bytes put the
  // closing quote at 25, while the same characters raw put it earlier. U+00A0 lies just past the
  // last C1 control, U+009F, and is shown unescaped.
  run_cases({
      {R"({"v":null})", outcome<One<Text>>,
       "invalid type: null, expected a string at line 1 column 9"},
      {R"({"v":true})", outcome<One<Text>>,
       "invalid type: boolean `true`, expected a string at line 1 column 9"},
      {R"({"v":false})", outcome<One<U64>>,
       "invalid type: boolean `false`, expected u64 at line 1 column 10"},
      {R"({"v":12})", outcome<One<Boolean>>,
       "invalid type: integer `12`, expected a boolean at line 1 column 7"},
      {R"({"v":-12})", outcome<One<Text>>,
       "invalid type: integer `-12`, expected a string at line 1 column 8"},
      {R"({"v":1.5})", outcome<One<Text>>,
       "invalid type: floating point `1.5`, expected a string at line 1 column 8"},
      {R"({"v":"true"})", outcome<One<Boolean>>,
       "invalid type: string \"true\", expected a boolean at line 1 column 11"},
      {R"({"v":"a\"b\\c\nd\te\u0001"})", outcome<One<U64>>,
       "invalid type: string \"a\\\"b\\\\c\\nd\\te\\u{1}\", expected u64 at line 1 column 26"},
      // Every control character is escaped, DEL and the C1 controls too, raw or escaped.
      {R"({"v":"\u007f\u0085\u009f"})", outcome<One<Usize>>,
       "invalid type: string \"\\u{7f}\\u{85}\\u{9f}\", expected usize at line 1 column 25"},
      {"{\"v\":\"\x7f\xC2\x85\xC2\x9F\xC2\xA0\"}", outcome<One<Usize>>,
       "invalid type: string \"\\u{7f}\\u{85}\\u{9f}\xC2\xA0\", expected usize at line 1 column "
       "14"},
      // Arrays and objects are named at the point before their bracket.
      {R"({"v":  [1]})", outcome<One<Text>>,
       "invalid type: sequence, expected a string at line 1 column 7"},
      {R"({"v":{}})", outcome<One<List<Text>>>,
       "invalid type: map, expected a sequence at line 1 column 5"},
      {R"({"v":null})", outcome<One<List<Text>>>,
       "invalid type: null, expected a sequence at line 1 column 9"},
      {R"({"v":null})", outcome<One<Nested<Pair>>>,
       "invalid type: null, expected struct Pair at line 1 column 9"},
      {R"({"v":[1]})", outcome<One<List<Nested<Pair>>>>,
       "invalid type: integer `1`, expected struct Pair at line 1 column 7"},
      {R"({"v":"x"})", outcome<One<Optional<U16>>>,
       "invalid type: string \"x\", expected u16 at line 1 column 8"},
  });
}

// Integers stay exact while they fit 64 bits, signed or unsigned, and become floating point
// beyond. So -1 for a u64 is an invalid value, but 18446744073709551616, which is 2^64, is an
// invalid type and shown rounded. Below zero the change comes just past -2^63.
TEST(RecordRules, UnsignedWidthsAndNumberKinds) {
  // A fraction or exponent makes a number floating point even when it is whole, so 1e3 is refused
  // for a u32. Too small a number becomes 0.0, but too large a one fails before the wanted type
  // matters: -2e308 gives the range error even where a string is expected.
  run_cases({
      {R"({"v":18446744073709551615})", outcome<One<U64>>, "ok"},
      {R"({"v":18446744073709551615})", outcome<One<Usize>>, "ok"},
      {R"({"v":18446744073709551616})", outcome<One<U64>>,
       "invalid type: floating point `18446744073709552000.0`, expected u64 at line 1 column 25"},
      {R"({"v":-1})", outcome<One<U64>>,
       "invalid value: integer `-1`, expected u64 at line 1 column 7"},
      {R"({"v":-1})", outcome<One<Usize>>,
       "invalid value: integer `-1`, expected usize at line 1 column 7"},
      {R"({"v":-9223372036854775808})", outcome<One<U64>>,
       "invalid value: integer `-9223372036854775808`, expected u64 at line 1 column 25"},
      {R"({"v":-9223372036854775809})", outcome<One<U64>>,
       "invalid type: floating point `-9223372036854776000.0`, expected u64 at line 1 column 25"},
      {R"({"v":4294967295})", outcome<One<U32>>, "ok"},
      {R"({"v":4294967296})", outcome<One<U32>>,
       "invalid value: integer `4294967296`, expected u32 at line 1 column 15"},
      {R"({"v":65535})", outcome<One<U16>>, "ok"},
      {R"({"v":65536})", outcome<One<U16>>,
       "invalid value: integer `65536`, expected u16 at line 1 column 10"},
      {R"({"v":0})", outcome<One<U16>>, "ok"},
      {R"({"v":-0})", outcome<One<U16>>,
       "invalid type: floating point `-0.0`, expected u16 at line 1 column 7"},
      {R"({"v":1.0})", outcome<One<U64>>,
       "invalid type: floating point `1.0`, expected u64 at line 1 column 8"},
      {R"({"v":1e3})", outcome<One<U32>>,
       "invalid type: floating point `1000.0`, expected u32 at line 1 column 8"},
      {R"({"v":25E-3})", outcome<One<U32>>,
       "invalid type: floating point `0.025`, expected u32 at line 1 column 10"},
      {R"({"v":1e-400})", outcome<One<U32>>,
       "invalid type: floating point `0.0`, expected u32 at line 1 column 11"},
      {R"({"v":1e400})", outcome<One<U32>>, "number out of range at line 1 column 10"},
      {R"({"v":-2e308})", outcome<One<Text>>, "number out of range at line 1 column 11"},
      {R"({"v":"5"})", outcome<One<U64>>,
       "invalid type: string \"5\", expected u64 at line 1 column 8"},
      // Around the lengths and forms that the short integer path hands on.
      {R"({"v":9999999999999999999})", outcome<One<U64>>, "ok"},
      {R"({"v":10000000000000000000})", outcome<One<U64>>, "ok"},
      {R"({"v":0.5})", outcome<One<U64>>,
       "invalid type: floating point `0.5`, expected u64 at line 1 column 8"},
      {R"({"v":0e1})", outcome<One<U64>>,
       "invalid type: floating point `0.0`, expected u64 at line 1 column 8"},
      {R"({"v":7E0})", outcome<One<U64>>,
       "invalid type: floating point `7.0`, expected u64 at line 1 column 8"},
      {"[7", outcome<One<U64>>, "EOF while parsing a list at line 1 column 2"},
      {R"({"v":12x})", outcome<One<U64>>, "expected `,` or `}` at line 1 column 8"},
  });
}

// The error sits on the byte that cannot continue the number, such as the 1 of 01 at byte 7. If
// the text ends there instead, it is an EOF error at the last byte. 1x is a complete number
// followed by a wrong separator.
TEST(RecordRules, MalformedNumbers) {
  run_cases({
      {R"({"v":01})", outcome<One<U64>>, "invalid number at line 1 column 7"},
      {R"({"v":-01})", outcome<One<U64>>, "invalid number at line 1 column 8"},
      {R"({"v":2.})", outcome<One<U64>>, "invalid number at line 1 column 8"},
      {R"({"v":2.)", outcome<One<U64>>, "EOF while parsing a value at line 1 column 7"},
      {R"({"v":.5})", outcome<One<U64>>, "expected value at line 1 column 6"},
      {R"({"v":1e})", outcome<One<U64>>, "invalid number at line 1 column 8"},
      {R"({"v":1e+)", outcome<One<U64>>, "EOF while parsing a value at line 1 column 8"},
      {R"({"v":-})", outcome<One<U64>>, "invalid number at line 1 column 7"},
      {R"({"v":-)", outcome<One<U64>>, "EOF while parsing a value at line 1 column 6"},
      {R"({"v":NaN})", outcome<One<U64>>, "expected value at line 1 column 6"},
      {R"({"v":1x})", outcome<One<U64>>, "expected `,` or `}` at line 1 column 7"},
  });
}

// Nothing has been read of an empty text, hence column 0. After the comma in {"id":1, the EOF
// message speaks of a value although a key would come next.
TEST(RecordRules, MalformedTextMessages) {
  // Surrogate errors depend on where the pair breaks: a low half alone fails at its last digit,
  // column 12; a high half followed by x fails on the x, column 13; one followed by an escape that
  // is no low half fails at that escape's last digit, column 18.
  run_cases({
      {"", outcome<Pair>, "EOF while parsing a value at line 1 column 0"},
      {" \n\t ", outcome<Pair>, "EOF while parsing a value at line 2 column 2"},
      {"{", outcome<Pair>, "EOF while parsing an object at line 1 column 1"},
      {R"({"id":1,)", outcome<Pair>, "EOF while parsing a value at line 1 column 8"},
      {R"({"id")", outcome<Pair>, "EOF while parsing an object at line 1 column 5"},
      {R"({"id)", outcome<Pair>, "EOF while parsing a string at line 1 column 4"},
      {R"({"v":"abc)", outcome<One<Text>>, "EOF while parsing a string at line 1 column 9"},
      {R"({"v":[)", outcome<One<List<Text>>>, "EOF while parsing a list at line 1 column 6"},
      {R"({"v":x})", outcome<One<Text>>, "expected value at line 1 column 6"},
      {R"({"v":nul})", outcome<One<Optional<Text>>>, "expected ident at line 1 column 9"},
      {R"({"v":tru)", outcome<One<Boolean>>, "EOF while parsing a value at line 1 column 8"},
      {R"({"v":trUe})", outcome<One<Text>>, "expected ident at line 1 column 8"},
      {R"({"v" 1})", outcome<One<Text>>, "expected `:` at line 1 column 6"},
      {R"({"v":"a" "b"})", outcome<One<Text>>, "expected `,` or `}` at line 1 column 10"},
      {R"({"v":["a" "b"]})", outcome<One<List<Text>>>, "expected `,` or `]` at line 1 column 11"},
      {R"({v:1})", outcome<One<Text>>, "key must be a string at line 1 column 2"},
      {R"({,})", outcome<One<Text>>, "key must be a string at line 1 column 2"},
      {R"({"v":"a",})", outcome<One<Text>>, "trailing comma at line 1 column 10"},
      {R"({"v":["a",]})", outcome<One<List<Text>>>, "trailing comma at line 1 column 11"},
      {R"({"v":"a"} x)", outcome<One<Text>>, "trailing characters at line 1 column 11"},
      {R"({"v":"a"}{})", outcome<One<Text>>, "trailing characters at line 1 column 10"},
      {"{\"v\":\"a\nb\"}", outcome<One<Text>>,
       "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {R"({"v":"\x"})", outcome<One<Text>>, "invalid escape at line 1 column 8"},
      {R"({"v":"\u12G4"})", outcome<One<Text>>, "invalid escape at line 1 column 11"},
      {R"({"v":"\u12")", outcome<One<Text>>, "EOF while parsing a string at line 1 column 11"},
      {R"({"v":"\uDC00"})", outcome<One<Text>>,
       "lone leading surrogate in hex escape at line 1 column 12"},
      {R"({"v":"\uD800x"})", outcome<One<Text>>,
       "unexpected end of hex escape at line 1 column 13"},
      {R"({"v":"\uD800\u0041"})", outcome<One<Text>>,
       "lone leading surrogate in hex escape at line 1 column 18"},
  });
}

TEST(RecordRules, PositionsCountLinesAndBytes) {
  // The column counts bytes: the two-byte "é" moves the error by two.
  run_cases({
      {"\n\n  {\"id\": 1,\n   \"name\": \"\xc3\xa9\",\n   \"id\": 2}", outcome<Pair>,
       "duplicate field `id` at line 5 column 7"},
      {"{\"v\": \"\xc3\xa9\" }\n\n   x", outcome<One<Text>>,
       "trailing characters at line 3 column 4"},
      {"\r\n\t{\"id\":5,\"name\":\"n\"}\r\n\t ", outcome<Pair>, "ok"},
  });
}

TEST(RecordRules, OptionalFields) {
  for (const char* text :
       {R"({"id":1,"name":"n"})", R"({"id":1,"name":"n","note":null})", R"([1,"n",null])"}) {
    auto p = json::read_text_as<Pair>(text);
    // Ends the test on failure, because value() below needs a successful read.
    ASSERT_TRUE(p.ok()) << p.error();
    EXPECT_FALSE(p.value().note.has_value()) << text;
  }
  auto p = json::read_text_as<Pair>(R"({"id":1,"name":"n","note":""})");
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.value().note, std::optional<std::string>(""));
  EXPECT_EQ(outcome<Pair>(R"([1,"n"])"),
            "invalid length 2, expected struct Pair with 3 elements at line 1 column 7");
}

TEST(RecordRules, EscapesAreDecoded) {
  auto p = json::read_text_as<One<Text>>(R"({"v":"a\"\\\/\b\f\n\r\t\u00e9\ud834\udd1e\u0000z"})");
  ASSERT_TRUE(p.ok()) << p.error();
  // The length 17 is given because the text holds a zero byte, where the plain constructor would
  // stop. The surrogate pair becomes one code point, 0x10000 + (0x34 << 10) + 0x11e = 0x1d11e, in
  // four bytes.
  EXPECT_EQ(p.value().v, std::string("a\"\\/\b\f\n\r\t\xc3\xa9\xf0\x9d\x84\x9e\0z", 17));
  // Keys are compared after decoding.
  EXPECT_EQ(outcome<Pair>(R"({"\u0069d":1,"n\u0061me":"x"})"), "ok");
}

TEST(RecordRules, AKeyDifferingInAnyOneByteIsUnknown) {
  const auto& fields = json::Declaration<Lengths>::fields;
  std::string all = "{";
  for (const json::Field& f : fields) all += "\"" + std::string(f.key) + "\":1,";
  for (const json::Field& f : fields) {
    for (std::size_t i = 0; i < f.key.size(); ++i) {
      std::string other(f.key);
      // Flipping the lowest bit turns k into j and 4 into 5, so the altered key is still letters
      // and digits and needs no escape.
      other[i] ^= 1;
      // The altered key stands in front, so it is skipped and its field read afterwards.
      std::string text = "{\"" + other + "\":2," + all.substr(1);
      // The text ends with the comma after the last member, which becomes the closing brace.
      text.back() = '}';
      auto p = json::read_text_as<Lengths>(text);
      ASSERT_TRUE(p.ok()) << text << ": " << p.error();
      // Six fields of 1 each. If the altered key were taken for the real one, the real key after
      // it would be a duplicate and the read would already have failed.
      EXPECT_EQ(p.value().a + p.value().b + p.value().c + p.value().d + p.value().e + p.value().f,
                6u)
          << text;
    }
  }
  // Here the altered key replaces the real one, ending in 8 instead of 7, so its field stays
  // unfilled.
  EXPECT_EQ(outcome<Lengths>(
                R"({"k":1,"key":1,"key45":1,"key45678":1,"key45678901":1,"key45678901234568":1})"),
            "missing field `key45678901234567` at line 1 column 76");
}

// Keys, read values and skipped values each take a string without escapes in one step; the
// rest keeps the same errors in every place.
TEST(RecordRules, StringErrorsAreTheSameInKeysValuesAndSkippedValues) {
  // A backslash at the end of the text is an unfinished string, not an invalid escape. In the last
  // case the skipped value holds an escaped quote, a brace and an escaped backslash; a skip that
  // stopped at the first quote would lose its place.
  run_cases({
      {"{\"i\nd\":1}", outcome<Pair>,
       "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {"{\"id\":1,\"name\":\"a\tb\"}", outcome<Pair>,
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 18"},
      {"{\"x\":\"a\tb\",\"id\":1,\"name\":\"n\"}", outcome<Pair>,
       "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 8"},
      {R"({"x":"ab)", outcome<Pair>, "EOF while parsing a string at line 1 column 8"},
      {R"({"x":"a\)", outcome<Pair>, "EOF while parsing a string at line 1 column 8"},
      {R"({"i\)", outcome<Pair>, "EOF while parsing a string at line 1 column 4"},
      {R"({"i\d":1})", outcome<Pair>, "invalid escape at line 1 column 5"},
      {R"({"x":"\"}\\","id":1,"name":"n\"\u0041"})", outcome<Pair>, "ok"},
  });
}

// Skipping still checks syntax: brackets must close in their own kind, so [1} fails at the brace,
// and keys, escapes and number forms keep their rules.
TEST(RecordRules, UnknownKeysAreSkippedWhateverTheirValue) {
  run_cases({
      {R"({"x":{"a":[1,{"b":null}],"c":"\"}"},"id":1,"y":-1.5e3,"name":"n","z":[]})", outcome<Pair>,
       "ok"},
      {R"({"x":[1,],"id":1,"name":"n"})", outcome<Pair>, "trailing comma at line 1 column 9"},
      {R"({"x":{"a" 1},"id":1,"name":"n"})", outcome<Pair>, "expected `:` at line 1 column 11"},
      {R"({"x":[1}],"id":1,"name":"n"})", outcome<Pair>, "expected `,` or `]` at line 1 column 8"},
      {R"({"x":{"a":1]},"id":1,"name":"n"})", outcome<Pair>,
       "expected `,` or `}` at line 1 column 12"},
      {R"({"x":[1,2)", outcome<Pair>, "EOF while parsing a list at line 1 column 9"},
      {R"({"x":{1:2}})", outcome<Pair>, "key must be a string at line 1 column 7"},
      {R"({"x":"\q"})", outcome<Pair>, "invalid escape at line 1 column 8"},
      {R"({"x":01})", outcome<Pair>, "invalid number at line 1 column 7"},
      // Skipped numbers are scanned, not converted.
      {R"({"x":1e400,"id":1,"name":"n"})", outcome<Pair>, "ok"},
  });
}

TEST(RecordRules, SkipsAnyDepthWithoutRecursion) {
  // One call per level would exhaust an ordinary stack at this depth. The nesting limit of
  // parse_value does not apply to skipped values.
  const std::size_t depth = 1000000;
  std::string deep =
      R"({"x":)" + std::string(depth, '[') + std::string(depth, ']') + R"(,"id":1,"name":"n"})";
  EXPECT_EQ(outcome<Pair>(deep), "ok");
  std::string objects = R"({"x":)";
  for (std::size_t i = 0; i < depth; ++i) objects += R"({"a":)";
  objects += "1" + std::string(depth, '}') + R"(,"id":1,"name":"n"})";
  EXPECT_EQ(outcome<Pair>(objects), "ok");
  std::string unclosed = R"({"x":)" + std::string(depth, '[');
  // The start {"x": takes 5 bytes and the brackets 1000000, which gives the column.
  EXPECT_EQ(outcome<Pair>(unclosed), "EOF while parsing a list at line 1 column 1000005");
}

}  // namespace

// A list that fills a large text, its elements taking no more memory than their text (a
// project list), grows once to the room the rest of the text predicts as soon as it can
// judge, not near its end, where the old and new copies together would need twice its
// memory.
TEST(RecordRules, ListThatFillsTheTextGrowsOnceItCanJudge) {
  const std::size_t element_size = 224, element_bytes = 381;
  for (std::size_t count : {1000, 131073, 150000, 2000000}) {
    const std::size_t text_bytes = count * element_bytes + 50;
    std::size_t capacity = 0, last_growth_at = 0;
    for (std::size_t size = 0; size < count; ++size) {
      // Only a full list asks for more room, as a growing vector does.
      if (size < capacity) continue;
      std::size_t read = size * element_bytes;
      capacity = json::list_capacity(size, read, text_bytes - read, element_size);
      last_growth_at = size;
    }
    // Doubling leads through 1, 2, 4 and so on to 64. The capacity chosen there must cover the
    // whole count, or a later growth would be recorded.
    EXPECT_EQ(last_growth_at, 64u) << count;
    // For 1000 elements the prediction is about 1000, and with a tenth on top about 1101, within
    // the 1200 allowed.
    EXPECT_LE(capacity, count * 12 / 10) << count;
  }
}

TEST(RecordRules, ListGrowthStepsStayBetweenDoublingAndWhatTheTextCanHold) {
  struct Case {
    std::size_t size, read, left, element_size, capacity;
  };
  // 100 elements in 1000 bytes make 10 bytes each. With 1500 bytes left, 150 more are predicted,
  // 250 in all, and a tenth plus one on top gives 276. With 500 left the prediction is only 150,
  // so doubling to 200 wins. At 80 bytes of memory each, the cap is 100 + 1000000 / 80 = 12600; at
  // 4000 it would be 350, so four times the size, 400, is used.
  const Case cases[] = {
      {0, 0, 100, 8, 1},
      {10, 100, 1000000, 8, 20},        // too few to judge: doubling
      {100, 1000, 0, 8, 200},           // nothing left: doubling
      {100, 1000, 500, 8, 200},         // less than double predicted: doubling
      {100, 1000, 1500, 8, 276},        // the prediction and a tenth
      {100, 1000, 1000000, 8, 110111},  // however far beyond four times
      {100, 1000, 1000000, 80, 12600},  // but held to the memory of the text left
      {100, 1000, 1000000, 4000, 400},  // or four times, when that is more
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json::list_capacity(c.size, c.read, c.left, c.element_size), c.capacity)
        << c.size << " " << c.left << " " << c.element_size;
  }
}
