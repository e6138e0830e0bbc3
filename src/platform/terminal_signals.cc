#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace platform {
namespace {

constexpr int kEnding[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kJobControl[] = {SIGTSTP, SIGCONT};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "signal handlers may only touch lock-free atomics");

// The one piece of process-wide state: what the handlers need to put the terminal back and
// to tell the prompt. Filled in before the handlers are installed, armed last.
struct Shared {
  std::atomic<bool> armed{false};
  int tty_fd = -1;
  termios saved{};
  // Made once and kept: a handler still running on another thread never writes to a
  // descriptor that has been closed and perhaps reused.
  int wake_read_fd = -1;
  int wake_write_fd = -1;
  std::atomic<int> stop_asked{0};
  std::atomic<int> continued{0};
  struct sigaction previous[NSIG] {};
  bool handled[NSIG]{};
};

Shared shared;

void note(std::atomic<int>& flag) {
  flag.store(1);
  char byte = 1;
  // Non-blocking: a full pipe already says that something happened.
  ssize_t ignored = write(shared.wake_write_fd, &byte, 1);
  (void)ignored;
}

extern "C" void on_ending_signal(int signal) {
  int saved_errno = errno;
  if (shared.armed.load()) {
    tcsetattr(shared.tty_fd, TCSANOW, &shared.saved);
    ssize_t ignored = write(STDERR_FILENO, "\n", 1);
    (void)ignored;
  }
  // Blocked while this handler runs, so it is delivered with its default action on return.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  errno = saved_errno;
}

extern "C" void on_job_control_signal(int signal) {
  int saved_errno = errno;
  if (shared.armed.load()) note(signal == SIGTSTP ? shared.stop_asked : shared.continued);
  errno = saved_errno;
}

bool was_ignored(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

void handle(int signal, void (*handler)(int)) {
  if (was_ignored(signal)) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(signal, &action, &shared.previous[signal]) == 0) shared.handled[signal] = true;
}

void unhandle(int signal) {
  if (!shared.handled[signal]) return;
  sigaction(signal, &shared.previous[signal], nullptr);
  shared.handled[signal] = false;
}

bool open_pipe() {
  if (shared.wake_read_fd >= 0) return true;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  shared.wake_read_fd = fds[0];
  shared.wake_write_fd = fds[1];
  return true;
}

void drain_pipe() {
  char buf[64];
  while (read(shared.wake_read_fd, buf, sizeof buf) > 0) {
  }
}

}  // namespace

std::optional<TerminalSignals> TerminalSignals::install(int fd, const termios& saved) {
  if (shared.armed.load()) {
    errno = EBUSY;
    return std::nullopt;
  }
  if (!open_pipe()) return std::nullopt;
  drain_pipe();
  shared.tty_fd = fd;
  shared.saved = saved;
  shared.stop_asked.store(0);
  shared.continued.store(0);
  shared.armed.store(true);
  for (int signal : kEnding) handle(signal, on_ending_signal);
  for (int signal : kJobControl) handle(signal, on_job_control_signal);
  return TerminalSignals(shared.wake_read_fd);
}

TerminalSignals::TerminalSignals(TerminalSignals&& other) noexcept : read_fd_(other.read_fd_) {
  other.read_fd_ = -1;
}

TerminalSignals::~TerminalSignals() {
  if (read_fd_ < 0) return;
  for (int signal : kEnding) unhandle(signal);
  for (int signal : kJobControl) unhandle(signal);
  shared.armed.store(false);
}

TerminalSignals::Event TerminalSignals::take() {
  drain_pipe();
  if (shared.stop_asked.exchange(0) != 0) {
    shared.continued.store(0);
    return Event::StopAsked;
  }
  return shared.continued.exchange(0) != 0 ? Event::Continued : Event::None;
}

bool TerminalSignals::can_stop() const {
  return shared.handled[SIGTSTP];
}

void TerminalSignals::stop() {
  if (!can_stop()) return;
  struct sigaction stop_default {};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop_default, &ours);
  // The whole group, as the terminal itself would; this thread stops before kill returns.
  kill(0, SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  // The continuation that woke us is part of this stop.
  take();
}

}  // namespace platform
