#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace ui {

// Where a spinner draws: the writer, whether it is a terminal, its width, and whether the
// frame is cyan. Drawing happens only on a terminal.
struct SpinnerTarget {
  std::function<void(std::string_view)> write;
  bool is_terminal = false;
  std::function<std::optional<int>()> columns;
  bool color = false;
};

// The target of create_spinner: standard error.
SpinnerTarget stderr_spinner_target();

// One spinner line, turned by a ticker thread of its own every 80 ms. clear() erases the
// line; dropping a spinner that was not cleared leaves "  message" on its own line, so an
// error printed next appears below it.
class Spinner {
 public:
  Spinner(std::string message, SpinnerTarget target);
  Spinner(Spinner&& other) noexcept;
  Spinner& operator=(Spinner&& other) noexcept;
  Spinner(const Spinner&) = delete;
  Spinner& operator=(const Spinner&) = delete;
  ~Spinner();

  // Finishes the spinner and erases its line; the cursor is left at the start of it.
  void clear();

 private:
  struct State;
  void finish(bool keep_line);

  std::unique_ptr<State> state_;
  std::thread ticker_;
};

// Shows `message` behind a turning frame on standard error until cleared or dropped.
Spinner create_spinner(std::string_view message);

}  // namespace ui
