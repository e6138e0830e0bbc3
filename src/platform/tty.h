#pragma once

#include <termios.h>

#include <optional>

namespace platform {

bool is_terminal(int fd);

// The width of the terminal on `fd` in columns, or nothing when it is not a terminal or
// reports no size.
std::optional<int> terminal_columns(int fd);

// Key-at-a-time input without echo on a terminal for as long as it lives. Signal keys are
// delivered as bytes, so the owner decides what Ctrl+C and Ctrl+Z do.
class RawMode {
 public:
  // Nothing when `fd` is not a terminal or its mode cannot be changed; errno tells why.
  static std::optional<RawMode> enter(int fd);
  RawMode(RawMode&& other) noexcept;
  RawMode& operator=(RawMode&&) = delete;
  RawMode(const RawMode&) = delete;
  ~RawMode();

  // Puts the saved mode back now; the destructor then does nothing.
  void restore();
  // The saved mode for a while (the program is about to stop), then raw mode again.
  void pause();
  void resume();
  // The terminal's own mode and control characters (interrupt, suspend, erase, end of file).
  const termios& saved() const { return saved_; }

 private:
  RawMode(int fd, const termios& saved, const termios& raw) : fd_(fd), saved_(saved), raw_(raw) {}
  int fd_;
  termios saved_;
  termios raw_;
  bool active_ = true;
};

// The terminal to read answers from: standard input when it is one, else /dev/tty.
class TerminalInput {
 public:
  static std::optional<TerminalInput> open();
  TerminalInput(TerminalInput&& other) noexcept;
  TerminalInput& operator=(TerminalInput&&) = delete;
  TerminalInput(const TerminalInput&) = delete;
  ~TerminalInput();

  // What one wait for input gave.
  struct Read {
    enum class Kind { Byte, Woken, End, Failed };
    Kind kind;
    unsigned char byte = 0;
    int error = 0;  // errno, when Failed
  };

  int fd() const { return fd_; }
  // The next byte; Woken instead when `wake_fd` (unless -1) becomes readable first.
  Read read_byte(int wake_fd = -1);
  // Whether a byte arrives within `millis`.
  bool byte_within(int millis);

 private:
  TerminalInput(int fd, bool owned) : fd_(fd), owned_(owned) {}
  int fd_;
  bool owned_;
};

}  // namespace platform
