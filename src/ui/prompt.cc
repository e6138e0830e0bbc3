#include "ui/prompt.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/terminal_signals.h"
#include "platform/tty.h"
#include "platform/utf8.h"
#include "ui/output.h"

namespace ui {
namespace {

void pop_char(std::string& text) {
  while (!text.empty()) {
    bool lead = (static_cast<unsigned char>(text.back()) & 0xC0) != 0x80;
    text.pop_back();
    if (lead) return;
  }
}

// The terminal while one prompt is on screen: its keys, its signals and what the prompt shows.
class Session {
 public:
  using Reason = PromptFailure::Reason;

  static std::optional<Session> open(PromptFailure* why) {
    if (!platform::is_terminal(STDERR_FILENO)) return refuse(why, Reason::NoTerminal);
    std::optional<platform::TerminalInput> input = platform::TerminalInput::open();
    if (!input) return refuse(why, Reason::NoInput);
    std::optional<platform::RawMode> mode = platform::RawMode::enter(input->fd());
    if (!mode) return refuse(why, Reason::ReadError, errno);
    std::optional<platform::TerminalSignals> signals =
        platform::TerminalSignals::install(input->fd(), mode->saved());
    if (!signals) return refuse(why, Reason::ReadError, errno);
    return Session(std::move(*input), std::move(*mode), std::move(*signals));
  }

  enum class Key { Char, Enter, Erase, Kill, EndOfInput, Other, Failed };

  // The next key. Signals noted meanwhile are dealt with first; Failed comes with failure().
  Key next(unsigned char* byte) {
    using Kind = platform::TerminalInput::Read::Kind;
    platform::TerminalInput::Read in = input_.read_byte(signals_.wake_fd());
    if (in.kind == Kind::Woken) return on_signal();
    if (in.kind == Kind::End) return fail(Reason::EndOfInput);
    if (in.kind == Kind::Failed) return fail(Reason::ReadError, in.error);
    *byte = in.byte;
    return classify(in.byte);
  }

  const PromptFailure& failure() const { return failure_; }

  // Replaces what the prompt's line shows with `text`.
  void draw(const std::string& text) {
    write_err((shown_.empty() ? std::string() : erase(utf8::char_count(shown_))) + text);
    shown_ = text;
  }

  // Shows `text` after what the line shows.
  void append(const std::string& text) {
    write_err(text);
    shown_ += text;
  }

  // Leaves the line reading `text` and moves below it.
  void finish(const std::string& text) {
    write_err(erase(utf8::char_count(shown_)) + text + "\n");
    shown_.clear();
  }

  // Ends the half-answered prompt's line, so that what follows starts below it.
  void abandon() {
    if (abandoned_) return;
    abandoned_ = true;
    write_err("\n");
  }

 private:
  Session(platform::TerminalInput input, platform::RawMode mode, platform::TerminalSignals signals)
      : input_(std::move(input)), signals_(std::move(signals)), mode_(std::move(mode)) {}

  static std::optional<Session> refuse(PromptFailure* why, Reason reason, int error = 0) {
    *why = PromptFailure{reason, error};
    return std::nullopt;
  }

  Key fail(Reason reason, int error = 0) {
    failure_ = PromptFailure{reason, error};
    return Key::Failed;
  }

  Key classify(unsigned char b) {
    if (is_cc(VINTR, b)) return interrupt(SIGINT);
    if (is_cc(VQUIT, b)) return interrupt(SIGQUIT);
    if (is_cc(VSUSP, b)) return suspend();
    if (b == '\r' || b == '\n') return Key::Enter;
    if (b == 0x7f || b == 0x08 || is_cc(VERASE, b)) return Key::Erase;
    if (b == 0x15 || is_cc(VKILL, b)) return Key::Kill;
    if (b == 0x04 || is_cc(VEOF, b)) return Key::EndOfInput;
    if (b == 0x1b) return skip_escape();
    return b < 0x20 ? Key::Other : Key::Char;
  }

  bool is_cc(int index, unsigned char b) const {
    cc_t c = mode_.saved().c_cc[index];
    return c != _POSIX_VDISABLE && c == b;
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

  // The signal's handler puts the terminal back and ends the program; when the program was
  // started with the signal ignored, the key does nothing, as it would in the normal mode.
  Key interrupt(int signal) {
    std::raise(signal);
    return Key::Other;
  }

  // Ctrl+Z or SIGTSTP: stopped with the terminal as the user had it; once continued, the
  // prompt takes the terminal again on a line of its own.
  Key suspend() {
    if (!signals_.can_stop()) return Key::Other;
    mode_.pause();
    write_err("\n");
    signals_.stop();
    mode_.resume();
    write_err(shown_);
    return Key::Other;
  }

  Key on_signal() {
    switch (signals_.take()) {
      case platform::TerminalSignals::Event::StopAsked:
        return suspend();
      case platform::TerminalSignals::Event::Continued:
        // Stopped by someone else: whoever had the terminal meanwhile may have changed it.
        mode_.resume();
        draw(std::string(shown_));
        return Key::Other;
      case platform::TerminalSignals::Event::None:
        break;
    }
    return Key::Other;
  }

  // Arrow and function keys arrive as escape sequences; none of them means anything here.
  Key skip_escape() {
    if (!input_.byte_within(30)) return Key::Other;
    platform::TerminalInput::Read b = input_.read_byte();
    if (b.kind != platform::TerminalInput::Read::Kind::Byte) return Key::Other;
    if (b.byte == '[') {
      while (input_.byte_within(30)) {
        platform::TerminalInput::Read c = input_.read_byte();
        if (c.kind != platform::TerminalInput::Read::Kind::Byte) break;
        if (c.byte >= 0x40 && c.byte <= 0x7e) break;
      }
    } else if (b.byte == 'O' && input_.byte_within(30)) {
      (void)input_.read_byte();
    }
    return Key::Other;
  }

  // Destroyed bottom up: the mode is put back while the handlers still guard it.
  platform::TerminalInput input_;
  platform::TerminalSignals signals_;
  platform::RawMode mode_;
  std::string shown_;  // what the prompt's line shows now
  bool abandoned_ = false;
  PromptFailure failure_{Reason::ReadError};
};

// Reads one line with simple editing; `echo` shows what is typed.
PromptAnswer read_line(Session& session, const std::string& label, bool echo) {
  std::string answer;
  for (;;) {
    unsigned char byte = 0;
    switch (session.next(&byte)) {
      case Session::Key::Failed:
        return session.failure();
      case Session::Key::Enter:
        return answer;
      case Session::Key::EndOfInput:
        if (answer.empty()) return PromptFailure{PromptFailure::Reason::EndOfInput};
        break;
      case Session::Key::Erase:
        pop_char(answer);
        session.draw(label + (echo ? answer : std::string()));
        break;
      case Session::Key::Kill:
        answer.clear();
        session.draw(label);
        break;
      case Session::Key::Char:
        answer += static_cast<char>(byte);
        if (echo) session.append(std::string(1, static_cast<char>(byte)));
        break;
      case Session::Key::Other:
        break;
    }
  }
}

PromptAnswer ask_line(std::string_view prompt, bool allow_empty, bool hidden) {
  PromptFailure why{};
  std::optional<Session> session = Session::open(&why);
  if (!session) return why;
  const std::string label = std::string(prompt) + ": ";
  for (;;) {
    session->draw(label);
    PromptAnswer answer = read_line(*session, label, !hidden);
    if (answer.ok() && answer.text().empty() && !allow_empty) continue;
    // The answer goes into request bodies, which must be UTF-8.
    if (answer.ok() && !utf8::is_valid(answer.text()))
      answer = PromptFailure{PromptFailure::Reason::NotUtf8};
    if (!answer.ok()) {
      session->abandon();
      return answer;
    }
    session->finish(label + (hidden ? std::string("[hidden]") : answer.text()));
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

PromptAnswer prompt_text(std::string_view prompt, bool allow_empty) {
  return ask_line(prompt, allow_empty, false);
}

PromptAnswer prompt_password(std::string_view prompt) {
  return ask_line(prompt, false, true);
}

std::optional<bool> confirm(std::string_view prompt, bool default_no) {
  PromptFailure ignored{};
  std::optional<Session> session = Session::open(&ignored);
  if (!session) return std::nullopt;
  const std::string question(prompt);
  session->draw(question + (default_no ? " [y/N] " : " [Y/n] "));
  std::optional<bool> answer = read_yes_no(*session, default_no);
  if (!answer) {
    session->abandon();
    return std::nullopt;
  }
  session->finish(question + (*answer ? " yes" : " no"));
  return answer;
}

}  // namespace ui
