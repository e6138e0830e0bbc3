#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/json/number.h"
#include "api/json/parsed.h"

namespace json {

struct Member;

// Any JSON value, for replies that are not records (error bodies, delete replies).
// Object members keep the order and the repetitions of the text.
class Value {
 public:
  enum class Type { Null, Bool, Number, String, Array, Object };

  Value() = default;
  static Value boolean(bool b);
  static Value number(Number n);
  static Value string(std::string s);
  static Value array(std::vector<Value> items);
  static Value object(std::vector<Member> members);

  Type type() const { return type_; }
  bool is_null() const { return type_ == Type::Null; }
  bool is_bool() const { return type_ == Type::Bool; }
  bool is_number() const { return type_ == Type::Number; }
  bool is_string() const { return type_ == Type::String; }
  bool is_array() const { return type_ == Type::Array; }
  bool is_object() const { return type_ == Type::Object; }

  bool as_bool() const { return bool_; }
  const Number& as_number() const { return number_; }
  const std::string& as_string() const { return string_; }
  const std::vector<Value>& as_array() const { return array_; }
  const std::vector<Member>& members() const { return members_; }

  // The value of `key` in an object; with a repeated key the last one, as a map built from
  // the text would keep it. Null for a missing key or a value that is no object.
  const Value* find(std::string_view key) const;

 private:
  Type type_ = Type::Null;
  bool bool_ = false;
  Number number_;
  std::string string_;
  std::vector<Value> array_;
  std::vector<Member> members_;
};

struct Member {
  std::string key;
  Value value;
};

// Reads a whole text as one JSON value, surrounding whitespace allowed. Arrays and objects
// nest at most 127 deep ("recursion limit exceeded").
Parsed<Value> parse_value(std::string_view text);

}  // namespace json
