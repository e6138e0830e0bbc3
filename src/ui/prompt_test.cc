/*
 * Runs each prompt in a child process and checks the text it hands back, the bytes it draws and
 * the terminal mode it leaves behind. Answers are flattened to strings by the describe overloads,
 * so a whole outcome crosses the process boundary as plain text and is compared with one equality.
 * Prompts that need a terminal run under PtyChild, where a test waits for the prompt, types keys,
 * then collects the result. Prompts that must refuse run through ask_without_terminal, which
 * detaches the child from its terminal and returns what it wrote to a pipe.
 */
#include "ui/prompt.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "ui/testing_pty.h"

namespace ui {
namespace {

using ui::testing::PtyChild;

// The prefix keeps an answer apart from a failure even when the typed text is empty: "" accepted
// gives "answer:", while Ctrl+D gives "failed:end of input". ReadError leaves the switch so that
// its errno can be appended.
std::string describe(const PromptAnswer& answer) {
  if (answer.ok()) return "answer:" + answer.text();
  switch (answer.failure().reason) {
    case PromptFailure::Reason::NoTerminal:
      return "failed:no terminal";
    case PromptFailure::Reason::NoInput:
      return "failed:no input terminal";
    case PromptFailure::Reason::EndOfInput:
      return "failed:end of input";
    case PromptFailure::Reason::NotUtf8:
      return "failed:not UTF-8";
    case PromptFailure::Reason::ReadError:
      break;
  }
  return "failed:read error " + std::to_string(answer.failure().os_error);
}

// The optional is tested before its value, so a refused "no" and a question that got no answer
// stay distinct: "no" against "none".
std::string describe(const std::optional<bool>& answer) {
  return answer ? (*answer ? "yes" : "no") : "none";
}

struct PromptCase {
  const char* name;
  std::function<std::string()> ask;
  const char* drawn_first;  // waited for before typing, so the prompt owns the terminal
  const char* keys;
  const char* result;
  const char* last_line;  // how the answered prompt's line reads at the end
};

// Some keys are split into adjacent literals because a hex escape takes every hex digit after it:
// "\x04c" would be one escape, not Ctrl+D and then c. In the erase case, \x7f removes b, the arrow
// sequence adds nothing, c and é are typed, and one more \x7f removes both bytes of é, leaving
// "ac".
const PromptCase kCases[] = {
    {"text", [] { return describe(prompt_text("Email", false)); }, "Email: ", "alice@example.com\r",
     "answer:alice@example.com", "Email: alice@example.com\r\n"},
    {"empty text asks again", [] { return describe(prompt_text("Email", false)); },
     "Email: ", "\r\rbob\r", "answer:bob", "Email: bob\r\n"},
    {"empty text allowed", [] { return describe(prompt_text("Description (optional)", true)); },
     "Description (optional): ", "\r", "answer:", "Description (optional): \r\n"},
    {"blanks are kept", [] { return describe(prompt_text("Schema name", false)); },
     "Schema name: ", " a b \r", "answer: a b ", "Schema name:  a b \r\n"},
    {"erase and arrow keys", [] { return describe(prompt_text("Name", false)); },
     "Name: ", "ab\x7f\x1b[Dc\xc3\xa9\x7f\r", "answer:ac", "Name: ac\r\n"},
    {"end of input", [] { return describe(prompt_text("Email", false)); }, "Email: ", "\x04",
     "failed:end of input", "Email: \r\n"},
    {"end of input key is ignored after typing",
     [] { return describe(prompt_text("Email", false)); }, "Email: ",
     "ab\x04"
     "c\r",
     "answer:abc", "Email: abc\r\n"},
    {"not UTF-8", [] { return describe(prompt_text("Email", false)); }, "Email: ", "a\xff\xc3(\r",
     "failed:not UTF-8", "Email: a\xff\xc3(\r\n"},
    {"password not UTF-8", [] { return describe(prompt_password("Password")); },
     "Password: ", "\xe2\x82\r", "failed:not UTF-8", "Password: \r\n"},
    {"password", [] { return describe(prompt_password("Password")); }, "Password: ",
     "\rs3cr\x7f"
     "et\r",
     "answer:s3cet", "Password: [hidden]\r\n"},
    {"confirm y", [] { return describe(confirm("Are you absolutely sure?", true)); },
     "Are you absolutely sure? [y/N] ", "y", "yes", "Are you absolutely sure? yes\r\n"},
    {"confirm N", [] { return describe(confirm("Are you absolutely sure?", true)); },
     "Are you absolutely sure? [y/N] ", "N", "no", "Are you absolutely sure? no\r\n"},
    {"confirm Enter takes no", [] { return describe(confirm("Are you absolutely sure?", true)); },
     "Are you absolutely sure? [y/N] ", "xq \r", "no", "Are you absolutely sure? no\r\n"},
    {"confirm Enter takes yes", [] { return describe(confirm("Go on?", false)); }, "Go on? [Y/n] ",
     "\r", "yes", "Go on? yes\r\n"},
};

// Every case gets a fresh child and terminal, so no mode or unread key carries over. A failed
// ASSERT ends the whole loop, while a failed EXPECT lets later cases run.
TEST(PromptOnTerminal, Cases) {
  for (const PromptCase& c : kCases) {
    PtyChild child(c.ask);
    ASSERT_TRUE(child.started()) << c.name;
    ASSERT_TRUE(child.wait_for(c.drawn_first)) << c.name << ": " << child.output();
    child.type(c.keys);
    int status = 0;
    EXPECT_EQ(child.finish(&status), c.result) << c.name;
    EXPECT_TRUE(WIFEXITED(status)) << c.name;
    const std::string& out = child.output();
    std::string last = c.last_line;
    // The sizes are unsigned: were the output shorter than the expected line, the subtraction
    // below would wrap and substr would throw.
    ASSERT_GE(out.size(), last.size()) << c.name;
    // Only the tail is compared, since the output also holds what was drawn earlier, such as the
    // prompts repeated after empty answers.
    EXPECT_EQ(out.substr(out.size() - last.size()), last) << c.name << ": " << out;
    // The terminal is back in its normal mode.
    termios mode{};
    // The mode belongs to the terminal rather than to a process, so the parent can read here what
    // the child left set.
    ASSERT_EQ(tcgetattr(child.slave(), &mode), 0);
    EXPECT_TRUE(mode.c_lflag & ECHO) << c.name;
    EXPECT_TRUE(mode.c_lflag & ICANON) << c.name;
  }
}

TEST(PromptOnTerminal, PasswordIsNeverShown) {
  PtyChild child([] { return describe(prompt_password("Password")); });
  ASSERT_TRUE(child.wait_for("Password: "));
  child.type("hunter2\r");
  EXPECT_EQ(child.finish(), "answer:hunter2");
  EXPECT_EQ(child.output().find("hunter2"), std::string::npos) << child.output();
}

TEST(PromptOnTerminal, TextIsEchoedAsTyped) {
  PtyChild child([] { return describe(prompt_text("Email", false)); });
  ASSERT_TRUE(child.wait_for("Email: "));
  child.type("al");
  // Waiting for the letters before Enter is sent proves they are echoed during typing, not just
  // drawn with the finished line.
  EXPECT_TRUE(child.wait_for("Email: al"));
  child.type("\r");
  EXPECT_EQ(child.finish(), "answer:al");
}

TEST(PromptOnTerminal, CtrlCRestoresTheTerminalThenInterrupts) {
  PtyChild child([] { return describe(prompt_password("Password")); });
  ASSERT_TRUE(child.wait_for("Password: "));
  termios raw{};
  ASSERT_EQ(tcgetattr(child.slave(), &raw), 0);
  // Shows that the prompt really changed the mode; without this, the checks after the interrupt
  // would pass even if nothing had been restored.
  EXPECT_FALSE(raw.c_lflag & ECHO);
  child.type("sec\x03");
  int status = 0;
  // The signal ends the child before the prompt returns, so no result is ever written.
  EXPECT_EQ(child.finish(&status), "");
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  termios after{};
  ASSERT_EQ(tcgetattr(child.slave(), &after), 0);
  EXPECT_TRUE(after.c_lflag & ECHO);
  EXPECT_TRUE(after.c_lflag & ICANON);
  // With ISIG left off, a later Ctrl+C would arrive as an ordinary byte instead of raising SIGINT.
  EXPECT_TRUE(after.c_lflag & ISIG);
}

// Runs `ask` in a child without a controlling terminal and standard input on a pipe;
// standard error on a pipe too, or with `error_on_pty` on a pseudo-terminal that the child
// holds open but that is not its controlling one (so /dev/tty opens nothing).
std::string ask_without_terminal(const std::function<std::string()>& ask,
                                 bool error_on_pty = false) {
  int result[2], in[2];
  if (pipe(result) != 0 || pipe(in) != 0) return "pipe failed";
  int master = -1, slave = -1;
  if (error_on_pty && openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "no pty";
  pid_t pid = fork();
  if (pid == 0) {
    // A new session has no controlling terminal, which makes opening /dev/tty fail. The inherited
    // slave does not become the controlling one by being duplicated.
    setsid();
    dup2(in[0], 0);
    // Without a pty, standard error shares the result pipe, so anything drawn by mistake would
    // show up in the returned string and fail the comparison.
    dup2(error_on_pty ? slave : result[1], 2);
    std::string answer = ask();
    ssize_t ignored = write(result[1], answer.data(), answer.size());
    (void)ignored;
    // Leaves without running the exit handlers or flushing the stdio buffers copied from the test
    // process.
    _exit(0);
  }
  // The read loop ends only when every write end is closed, so the parent must give up its own
  // copy first.
  close(result[1]);
  close(in[0]);
  if (error_on_pty) close(slave);
  std::string out;
  char buf[128];
  for (ssize_t n; (n = read(result[0], buf, sizeof buf)) > 0;) out.append(buf, n);
  close(result[0]);
  // Held open until the result is in: a prompt that wrongly read standard input would block rather
  // than see end of input.
  close(in[1]);
  waitpid(pid, nullptr, 0);
  if (error_on_pty) close(master);
  return out;
}

TEST(PromptOffTerminal, EveryPromptGivesNothingAtOnce) {
  EXPECT_EQ(ask_without_terminal([] { return describe(prompt_text("Email", false)); }),
            "failed:no terminal");
  EXPECT_EQ(ask_without_terminal([] { return describe(prompt_password("Password")); }),
            "failed:no terminal");
  // confirm returns no reason, so "none" is all that can be checked, here and for the missing
  // input terminal below.
  EXPECT_EQ(ask_without_terminal([] { return describe(confirm("Sure?", true)); }), "none");
}

TEST(PromptOffTerminal, ATerminalToDrawOnButNoneToReadFromIsToldApart) {
  EXPECT_EQ(ask_without_terminal([] { return describe(prompt_text("Email", false)); }, true),
            "failed:no input terminal");
  EXPECT_EQ(ask_without_terminal([] { return describe(confirm("Sure?", true)); }, true), "none");
}

}  // namespace
}  // namespace ui
