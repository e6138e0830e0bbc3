#include "ui/prompt.h"

#include <unistd.h>

#include <csignal>

#include "platform/tty.h"
#include "ui/output.h"

namespace ui {
namespace {

std::size_t char_count(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

void pop_char(std::string& text) {
  while (!text.empty()) {
    bool lead = (static_cast<unsigned char>(text.back()) & 0xC0) != 0x80;
    text.pop_back();
    if (lead) return;
  }
}

// The terminal while one prompt is on screen.
class Session {
 public:
  static std::optional<Session> open() {
    if (!platform::is_terminal(STDERR_FILENO)) return std::nullopt;
    std::optional<platform::TerminalInput> input = platform::TerminalInput::open();
    if (!input) return std::nullopt;
    std::optional<platform::RawMode> mode = platform::RawMode::enter(input->fd());
    if (!mode) return std::nullopt;
    return Session(std::move(*input), std::move(*mode));
  }

  enum class Key { Char, Enter, Erase, Kill, EndOfInput, Other, Failed };

  // The next key; signal keys restore the terminal and raise their signal, and come back
  // as Failed when the signal does not end the program.
  Key next(unsigned char* byte) {
    std::optional<unsigned char> b = input_.read_byte();
    if (!b) return Key::Failed;
    *byte = *b;
    if (is_cc(VINTR, *b)) return interrupt(SIGINT);
    if (is_cc(VQUIT, *b)) return interrupt(SIGQUIT);
    if (*b == '\r' || *b == '\n') return Key::Enter;
    if (*b == 0x7f || *b == 0x08 || is_cc(VERASE, *b)) return Key::Erase;
    if (*b == 0x15 || is_cc(VKILL, *b)) return Key::Kill;
    if (*b == 0x04 || is_cc(VEOF, *b)) return Key::EndOfInput;
    if (*b == 0x1b) return skip_escape();
    return *b < 0x20 ? Key::Other : Key::Char;
  }

  // Ends the half-answered prompt's line, so that what follows starts below it.
  void abandon() {
    if (abandoned_) return;
    abandoned_ = true;
    write_err("\n");
  }

  // Erases the prompt's line (all rows it wrapped onto) and leaves the cursor at its start.
  static std::string erase(std::size_t shown_chars) {
    std::string out = "\r";
    std::optional<int> columns = platform::terminal_columns(STDERR_FILENO);
    if (columns && shown_chars > 0) {
      std::size_t up = (shown_chars - 1) / static_cast<std::size_t>(*columns);
      if (up > 0) out += "\x1b[" + std::to_string(up) + "A";
    }
    return out + "\x1b[J";
  }

 private:
  Session(platform::TerminalInput input, platform::RawMode mode)
      : input_(std::move(input)), mode_(std::move(mode)) {}

  bool is_cc(int index, unsigned char b) const {
    cc_t c = mode_.saved().c_cc[index];
    return c != _POSIX_VDISABLE && c == b;
  }

  Key interrupt(int signal) {
    mode_.restore();
    abandon();
    std::raise(signal);
    return Key::Failed;
  }

  // Arrow and function keys arrive as escape sequences; none of them means anything here.
  Key skip_escape() {
    if (!input_.byte_within(30)) return Key::Other;
    std::optional<unsigned char> b = input_.read_byte();
    if (b && *b == '[') {
      while (input_.byte_within(30)) {
        std::optional<unsigned char> c = input_.read_byte();
        if (!c || (*c >= 0x40 && *c <= 0x7e)) break;
      }
    } else if (b && *b == 'O' && input_.byte_within(30)) {
      (void)input_.read_byte();
    }
    return Key::Other;
  }

  platform::TerminalInput input_;
  platform::RawMode mode_;
  bool abandoned_ = false;
};

// Reads one line with simple editing; `echo` shows what is typed.
std::optional<std::string> read_line(Session& session, const std::string& label, bool echo) {
  std::string answer;
  auto redraw = [&](std::size_t shown_before) {
    write_err(Session::erase(shown_before) + label + (echo ? answer : std::string()));
  };
  for (;;) {
    std::size_t shown = char_count(label) + (echo ? char_count(answer) : 0);
    unsigned char byte = 0;
    switch (session.next(&byte)) {
      case Session::Key::Failed:
        return std::nullopt;
      case Session::Key::Enter:
        write_err(Session::erase(shown));
        return answer;
      case Session::Key::EndOfInput:
        if (answer.empty()) return std::nullopt;
        break;
      case Session::Key::Erase:
        pop_char(answer);
        redraw(shown);
        break;
      case Session::Key::Kill:
        answer.clear();
        redraw(shown);
        break;
      case Session::Key::Char:
        answer += static_cast<char>(byte);
        if (echo) write_err(std::string(1, static_cast<char>(byte)));
        break;
      case Session::Key::Other:
        break;
    }
  }
}

std::optional<std::string> ask_line(std::string_view prompt, bool allow_empty, bool hidden) {
  std::optional<Session> session = Session::open();
  if (!session) return std::nullopt;
  const std::string label = std::string(prompt) + ": ";
  for (;;) {
    write_err(label);
    std::optional<std::string> answer = read_line(*session, label, !hidden);
    if (!answer) {
      session->abandon();
      return std::nullopt;
    }
    if (answer->empty() && !allow_empty) continue;
    write_err(label + (hidden ? std::string("[hidden]") : *answer) + "\n");
    return answer;
  }
}

std::optional<bool> read_yes_no(Session& session, bool default_no) {
  for (;;) {
    unsigned char byte = 0;
    Session::Key key = session.next(&byte);
    if (key == Session::Key::Failed) return std::nullopt;
    if (key == Session::Key::Enter) return !default_no;
    if (key != Session::Key::Char) continue;
    if (byte == 'y' || byte == 'Y') return true;
    if (byte == 'n' || byte == 'N') return false;
  }
}

}  // namespace

std::optional<std::string> prompt_text(std::string_view prompt, bool allow_empty) {
  return ask_line(prompt, allow_empty, false);
}

std::optional<std::string> prompt_password(std::string_view prompt) {
  return ask_line(prompt, false, true);
}

std::optional<bool> confirm(std::string_view prompt, bool default_no) {
  std::optional<Session> session = Session::open();
  if (!session) return std::nullopt;
  const std::string question(prompt);
  const std::string line = question + (default_no ? " [y/N] " : " [Y/n] ");
  write_err(line);
  std::optional<bool> answer = read_yes_no(*session, default_no);
  if (!answer) {
    session->abandon();
    return std::nullopt;
  }
  write_err(Session::erase(char_count(line)) + question + (*answer ? " yes" : " no") + "\n");
  return answer;
}

}  // namespace ui
