#pragma once

#include <termios.h>

#include <optional>

namespace platform {

// The signals that matter while a prompt holds the terminal in raw mode, for as long as this
// lives (one at a time). Signals that end the program (SIGTERM, SIGHUP, SIGINT, SIGQUIT) first
// put the terminal's saved mode back and then take their usual course. SIGTSTP and SIGCONT are
// only noted: the owner learns of them through wake_fd() and handles them between two keys.
// A signal that the program was started with ignored stays ignored.
class TerminalSignals {
 public:
  enum class Event { None, StopAsked, Continued };

  // `saved` is the mode to put back on `fd`. Nothing, with errno set, when the notification
  // pipe cannot be made or another instance is alive.
  static std::optional<TerminalSignals> install(int fd, const termios& saved);
  TerminalSignals(TerminalSignals&& other) noexcept;
  TerminalSignals& operator=(TerminalSignals&&) = delete;
  TerminalSignals(const TerminalSignals&) = delete;
  ~TerminalSignals();

  // Readable once a signal has been noted.
  int wake_fd() const { return read_fd_; }
  // What was noted since the last call; a stop request outranks a continuation.
  Event take();
  // Whether stop() can stop the program: not when it was started with SIGTSTP ignored.
  bool can_stop() const;
  // Stops the process group as the terminal's suspend key would, and returns once the
  // program is continued. The caller puts the terminal in its saved mode first.
  void stop();

 private:
  explicit TerminalSignals(int read_fd) : read_fd_(read_fd) {}
  int read_fd_;
};

}  // namespace platform
