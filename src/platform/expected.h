#pragma once

#include <optional>
#include <utility>
#include <variant>

// A value, or the error that came instead: the one shape of every fallible step, whatever
// its error type (a lower layer's text, the archive reader's error, the program's CliError).
template <class T, class E>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Expected(E error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  const E& error() const { return std::get<1>(v_); }
  E take_error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, E> v_;
};

template <class E>
class [[nodiscard]] Expected<void, E> {
 public:
  Expected() = default;
  Expected(E error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const E& error() const { return *error_; }
  E take_error() && { return std::move(*error_); }

 private:
  std::optional<E> error_;
};

// Hands the error of an expression of type Expected on to the caller, which returns an
// Expected with the same error type.
#define BRIVOLT_TRY(expr)                                                              \
  do {                                                                                 \
    auto brivolt_try_result_ = (expr);                                                 \
    if (!brivolt_try_result_.ok()) return std::move(brivolt_try_result_).take_error(); \
  } while (0)
