/*
 * Turns a JSON text into a tree of Value nodes by recursive descent. read_any picks the form by
 * the first byte and hands arrays and objects to read_array and read_object, which call it again
 * for each value inside. All share one Reader; a false return passes straight up to parse_value,
 * which takes the error text from that Reader.
 */
#include "api/json/value.h"

#include "api/json/messages.h"
#include "api/json/reader.h"
#include "platform/ascii.h"

namespace json {
namespace {

// The outermost value starts with 128 and each level passes on one less; a bracket met with 1 left
// is refused.
constexpr int kDepthLimit = 128;

bool read_any(Reader& r, Value& out, int depth_left);

bool read_array(Reader& r, Value& out, int depth_left) {
  std::vector<Value> items;
  bool first = true;
  for (;;) {
    Step step = r.next_element(first);
    if (step == Step::Fail) return false;
    if (step == Step::End) break;
    // The element is filled in place. The reference stays valid because items does not grow again
    // until this call returns.
    if (!read_any(r, items.emplace_back(), depth_left)) return false;
  }
  r.take();
  out = Value::array(std::move(items));
  return true;
}

bool read_object(Reader& r, Value& out, int depth_left) {
  std::vector<Member> members;
  bool first = true;
  for (;;) {
    Step step = r.next_member(first);
    if (step == Step::Fail) return false;
    if (step == Step::End) break;
    std::string_view key;
    if (!r.read_key(key)) return false;
    Member& m = members.emplace_back();
    // Copied before the value is read, so the member does not depend on the view while the reader
    // moves on.
    m.key.assign(key.data(), key.size());
    if (!r.colon() || !read_any(r, m.value, depth_left)) return false;
  }
  r.take();
  out = Value::object(std::move(members));
  return true;
}

bool read_any(Reader& r, Value& out, int depth_left) {
  r.skip_ws();
  if (r.at_end()) return r.fail_peek(msg::kEofValue);
  char c = r.peek();
  switch (c) {
    case 'n':
      r.take();
      // out is left alone: callers pass a fresh Value, which is already Null.
      return r.literal("ull");
    case 't':
    case 'f':
      r.take();
      out = Value::boolean(c == 't');
      return c == 't' ? r.literal("rue") : r.literal("alse");
    case '"': {
      r.take();
      std::string buf;
      std::string_view s;
      if (!r.string_body(buf, s)) return false;
      // When the view points into buf, the text was built there and can be moved; otherwise it
      // lies elsewhere and is copied.
      out = Value::string(s.data() == buf.data() ? std::move(buf) : std::string(s));
      return true;
    }
    case '[':
    case '{':
      if (depth_left == 1) return r.fail_peek(msg::kRecursionLimit);
      r.take();
      return c == '[' ? read_array(r, out, depth_left - 1) : read_object(r, out, depth_left - 1);
    default: {
      if (c != '-' && !ascii::is_digit(c)) return r.fail_peek(msg::kExpectedValue);
      Number n;
      if (!r.scan_number(n)) return false;
      out = Value::number(n);
      return true;
    }
  }
}

}  // namespace

Value Value::boolean(bool b) {
  Value v;
  v.type_ = Type::Bool;
  v.bool_ = b;
  return v;
}

Value Value::number(Number n) {
  Value v;
  v.type_ = Type::Number;
  v.number_ = n;
  return v;
}

Value Value::string(std::string s) {
  Value v;
  v.type_ = Type::String;
  v.string_ = std::move(s);
  return v;
}

Value Value::array(std::vector<Value> items) {
  Value v;
  v.type_ = Type::Array;
  v.array_ = std::move(items);
  return v;
}

Value Value::object(std::vector<Member> members) {
  Value v;
  v.type_ = Type::Object;
  v.members_ = std::move(members);
  return v;
}

const Value* Value::find(std::string_view key) const {
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
    // The pointer leads into members_, so it must not outlive this Value.
    if (it->key == key) return &it->value;
  }
  return nullptr;
}

Parsed<Value> parse_value(std::string_view text) {
  Reader r(text);
  Value v;
  if (read_any(r, v, kDepthLimit)) {
    r.skip_ws();
    if (r.at_end()) return Parsed<Value>(std::move(v));
    r.fail_peek(msg::kTrailingCharacters);
  }
  return Parsed<Value>::failure(r.error_text());
}

}  // namespace json
