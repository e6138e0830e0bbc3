/*
 * Carries either a value or a CliError as a return value, so that failures need no exceptions.
 * Callers test ok() first and then take the value or the error; BRIVOLT_TRY does this for callers
 * that only pass the error on. Both forms are nodiscard, so the compiler warns when a result is
 * ignored.
 */
#pragma once

#include <optional>
#include <utility>
#include <variant>

#include "error/cli_error.h"

// A value or the CliError that stopped it. Errors travel up unchanged to the one place
// that prints them.
template <class T>
class [[nodiscard]] Result {
 public:
  // Neither constructor is explicit, so a function can return a plain value or a CliError
  // directly.
  Result(T value) : v_(std::move(value)) {}
  Result(CliError error) : v_(std::move(error)) {}

  // Index 0 is the value and index 1 the error; asking for the wrong one makes std::get throw.
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& operator*() & { return value(); }
  const CliError& error() const { return std::get<1>(v_); }
  // Callable only on an rvalue, hence the std::move in BRIVOLT_TRY; the error is moved out, not
  // copied.
  CliError take_error() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, CliError> v_;
};

// A variant cannot hold void, so success is simply the absence of an error, and `return {};` means
// success.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(CliError error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  // Requires !ok(): dereferencing an empty optional is undefined.
  const CliError& error() const { return *error_; }
  CliError take_error() && { return std::move(*error_); }

 private:
  std::optional<CliError> error_;
};

using Status = Result<void>;

// Propagates the error of an expression of type Status or Result<T>.
#define BRIVOLT_TRY(expr)                                                              \
  do {                                                                                 \
    auto brivolt_try_result_ = (expr);                                                 \
    if (!brivolt_try_result_.ok()) return std::move(brivolt_try_result_).take_error(); \
  } while (0)
