/*
 * Reads single keys from the terminal and switches it between its saved mode and raw mode. RawMode
 * keeps both settings, so it can pause and resume and still restore the saved one when dropped.
 * TerminalInput picks the descriptor to read and can wait for a key and a wake-up descriptor
 * together.
 */
#include "platform/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool is_terminal(int fd) {
  return isatty(fd) == 1;
}

std::optional<int> terminal_columns(int fd) {
  winsize size{};
  // A width of 0 means the terminal does not know its size, so it counts as no answer.
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return static_cast<int>(size.ws_col);
}

std::optional<RawMode> RawMode::enter(int fd) {
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) return std::nullopt;
  termios raw = saved;
  // Without ISIG, Ctrl-C arrives as byte 3 instead of raising SIGINT; without ICANON, keys arrive
  // before Enter.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSANOW keeps keys typed ahead of the prompt.
  if (tcsetattr(fd, TCSANOW, &raw) != 0) return std::nullopt;
  return RawMode(fd, saved, raw);
}

RawMode::RawMode(RawMode&& other) noexcept
    : fd_(other.fd_), saved_(other.saved_), raw_(other.raw_), active_(other.active_) {
  other.active_ = false;
}

RawMode::~RawMode() {
  restore();
}

void RawMode::restore() {
  if (!active_) return;
  // Cleared for good, so later calls, resume included, and the destructor leave the terminal
  // alone.
  active_ = false;
  tcsetattr(fd_, TCSANOW, &saved_);
}

void RawMode::pause() {
  // active_ stays set, so resume can follow and the destructor still restores.
  if (active_) tcsetattr(fd_, TCSANOW, &saved_);
}

void RawMode::resume() {
  if (active_) tcsetattr(fd_, TCSANOW, &raw_);
}

std::optional<TerminalInput> TerminalInput::open() {
  if (is_terminal(STDIN_FILENO)) return TerminalInput(STDIN_FILENO, false);
  // With standard input redirected, keys come from the controlling terminal; this descriptor is
  // ours to close, unlike standard input.
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return TerminalInput(fd, true);
}

TerminalInput::TerminalInput(TerminalInput&& other) noexcept
    : fd_(other.fd_), owned_(other.owned_) {
  other.owned_ = false;
}

TerminalInput::~TerminalInput() {
  if (owned_) close(fd_);
}

TerminalInput::Read TerminalInput::read_byte(int wake_fd) {
  pollfd p[2] = {{fd_, POLLIN, 0}, {wake_fd, POLLIN, 0}};
  for (;;) {
    // A signal while waiting lands here as EINTR; its note is then readable on wake_fd.
    int n = poll(p, wake_fd < 0 ? 1 : 2, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {Read::Kind::Failed, 0, errno};
    // Checked before the key, which stays unread for the next call.
    if (wake_fd >= 0 && (p[1].revents & POLLIN) != 0) return {Read::Kind::Woken};
    unsigned char byte = 0;
    ssize_t got = read(fd_, &byte, 1);
    if (got == 1) return {Read::Kind::Byte, byte};
    if (got == 0) return {Read::Kind::End};
    if (errno == EINTR || errno == EAGAIN) continue;
    return {Read::Kind::Failed, 0, errno};
  }
}

// Only looks: the byte is left for read_byte, and a signal starts the wait of millis again.
bool TerminalInput::byte_within(int millis) {
  pollfd p{fd_, POLLIN, 0};
  int n;
  do {
    n = poll(&p, 1, millis);
  } while (n < 0 && errno == EINTR);
  return n > 0 && (p.revents & POLLIN) != 0;
}

}  // namespace platform
