#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

// A value, or the text of what went wrong in a lower layer (a socket, an FTP or SSH
// library); the step that called the layer puts that text into a message of its own.
struct Failure {
  std::string text;
};

template <class T = void>
class [[nodiscard]] Outcome {
 public:
  Outcome(T value) : v_(std::move(value)) {}
  Outcome(Failure failure) : v_(std::move(failure)) {}

  bool ok() const { return v_.index() == 0; }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  const std::string& failure() const { return std::get<1>(v_).text; }

 private:
  std::variant<T, Failure> v_;
};

template <>
class [[nodiscard]] Outcome<void> {
 public:
  Outcome() = default;
  Outcome(Failure failure) : failure_(std::move(failure)) {}

  bool ok() const { return !failure_.has_value(); }
  const std::string& failure() const { return failure_->text; }

 private:
  std::optional<Failure> failure_;
};

// Hands the failure of an Outcome expression on to the caller, which returns an Outcome too.
#define BRIVOLT_PASS(expr)                                                            \
  do {                                                                                \
    auto brivolt_pass_outcome_ = (expr);                                              \
    if (!brivolt_pass_outcome_.ok()) return Failure{brivolt_pass_outcome_.failure()}; \
  } while (0)
