#pragma once

#include <optional>
#include <string>
#include <utility>

namespace json {

// The outcome of reading a JSON text: the value read, or the reading error's full text
// (message and " at line L column C").
template <class T>
class Parsed {
 public:
  Parsed(T value) : value_(std::move(value)) {}
  static Parsed failure(std::string error) { return Parsed(std::move(error), 0); }

  bool ok() const { return value_.has_value(); }
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  const std::string& error() const { return error_; }

 private:
  Parsed(std::string error, int) : error_(std::move(error)) {}
  std::optional<T> value_;
  std::string error_;
};

}  // namespace json
