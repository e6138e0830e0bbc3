#pragma once

// Test-only helpers: run a piece of code in a child process whose controlling terminal,
// standard input, output and error are the slave side of a fresh pseudo-terminal, and
// talk to it through the master side.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

namespace ui::testing {

inline std::string strip_sgr(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < text.size() && (text[j] == ';' || (text[j] >= '0' && text[j] <= '9'))) ++j;
      if (j < text.size() && text[j] == 'm') {
        i = j;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

class PtyChild {
 public:
  // Runs `body` in the child; what it returns is handed back by finish().
  explicit PtyChild(const std::function<std::string()>& body, unsigned short columns = 40) {
    int slave = -1;
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) return;
    int result[2];
    if (pipe(result) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(master_);
      close(result[0]);
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      dup2(slave, 0);
      dup2(slave, 1);
      dup2(slave, 2);
      if (slave > 2) close(slave);
      std::string answer = body();
      ssize_t ignored = write(result[1], answer.data(), answer.size());
      (void)ignored;
      _exit(0);
    }
    // The parent keeps a handle on the slave to look at the terminal's mode afterwards.
    slave_ = slave;
    close(result[1]);
    result_fd_ = result[0];
  }

  ~PtyChild() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
    if (result_fd_ >= 0) close(result_fd_);
  }

  bool started() const { return pid_ > 0; }
  int master() const { return master_; }
  int slave() const { return slave_; }

  // Reads the terminal until `needle` has appeared (or the time runs out).
  bool wait_for(const std::string& needle, int millis = 5000) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (output_.find(needle) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until || !read_some(50)) {
        if (std::chrono::steady_clock::now() > until) return false;
      }
    }
    return true;
  }

  void type(const std::string& keys) {
    ssize_t ignored = write(master_, keys.data(), keys.size());
    (void)ignored;
  }

  // Waits for the child and returns what its body returned; `status` gets the wait status.
  std::string finish(int* status = nullptr) {
    std::string answer;
    char buf[256];
    for (ssize_t n; (n = read(result_fd_, buf, sizeof buf)) > 0;) answer.append(buf, n);
    int st = 0;
    waitpid(pid_, &st, 0);
    reaped_ = true;
    while (read_some(100)) {
    }
    if (status) *status = st;
    return answer;
  }

  const std::string& output() const { return output_; }

 private:
  bool read_some(int millis) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, millis) <= 0) return false;
    char buf[512];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, n);
    return true;
  }

  int master_ = -1;
  int slave_ = -1;
  int result_fd_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string output_;
};

}  // namespace ui::testing
