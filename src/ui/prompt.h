#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ui {

// Why a prompt gave no answer.
struct PromptFailure {
  enum class Reason {
    NoTerminal,  // standard error, where the prompt is drawn, is not a terminal
    NoInput,     // neither standard input nor /dev/tty is a terminal to read the answer from
    EndOfInput,  // Ctrl+D on an empty answer, or the terminal's input ended
    NotUtf8,     // the answer's bytes are not UTF-8 text
    ReadError,   // the terminal could not be read or set up; `os_error` tells why
  };
  Reason reason;
  int os_error = 0;
};

// The text typed at a prompt, or why there is none.
class PromptAnswer {
 public:
  PromptAnswer(std::string text) : text_(std::move(text)) {}
  PromptAnswer(PromptFailure failure) : failure_(failure) {}

  bool ok() const { return text_.has_value(); }
  std::string& text() { return *text_; }
  const std::string& text() const { return *text_; }
  const PromptFailure& failure() const { return failure_; }

 private:
  std::optional<std::string> text_;
  PromptFailure failure_{PromptFailure::Reason::NoTerminal};
};

// Terminal prompts. Each is drawn on standard error and read key by key from the terminal
// (standard input when it is one, else /dev/tty); a failed prompt is not asked again. The
// terminal's mode is put back on every path: Ctrl+C and Ctrl+\, and SIGTERM, SIGHUP, SIGINT
// and SIGQUIT from outside, restore it first and then take their usual course. Ctrl+Z (and
// SIGTSTP) stops the program with the terminal restored; once continued, the prompt is drawn
// again and takes keys where it left off.

// "{prompt}: " and the typed answer. An empty answer draws the prompt again unless
// `allow_empty`. Afterwards the line reads "{prompt}: {answer}".
PromptAnswer prompt_text(std::string_view prompt, bool allow_empty);

// Like prompt_text but nothing typed is shown, and an empty answer is never taken.
// Afterwards the line reads "{prompt}: [hidden]".
PromptAnswer prompt_password(std::string_view prompt);

// "{prompt} [y/N] " (or "[Y/n] " when the default is yes), answered at the key press:
// y or Y is yes, n or N is no, Enter takes the default, other keys are ignored.
// Afterwards the line reads "{prompt} yes" or "{prompt} no". Nothing when the question
// cannot be asked or answered, for whatever reason.
std::optional<bool> confirm(std::string_view prompt, bool default_no);

}  // namespace ui
