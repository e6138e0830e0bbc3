#pragma once

#include <termios.h>

#include <optional>

namespace platform {

bool is_terminal(int fd);

// The width of the terminal on `fd` in columns, or nothing when it is not a terminal or
// reports no size.
std::optional<int> terminal_columns(int fd);

// Key-at-a-time input without echo on a terminal for as long as it lives. Signal keys are
// delivered as bytes, so the owner decides what Ctrl+C does after the mode is restored.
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
  // The terminal's own control characters (interrupt, quit, erase, kill, end of file).
  const termios& saved() const { return saved_; }

 private:
  RawMode(int fd, const termios& saved) : fd_(fd), saved_(saved) {}
  int fd_;
  termios saved_;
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
    enum class Kind { Byte, End, Failed };
    Kind kind;
    unsigned char byte = 0;
    int error = 0;  // errno, when Failed
  };

  int fd() const { return fd_; }
  // The next byte, or why there is none.
  Read read_byte();
  // Whether a byte arrives within `millis`.
  bool byte_within(int millis);

 private:
  TerminalInput(int fd, bool owned) : fd_(fd), owned_(owned) {}
  int fd_;
  bool owned_;
};

}  // namespace platform
