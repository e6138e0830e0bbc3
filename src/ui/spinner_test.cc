/*
 * Checks the spinner's output byte for byte. The first tests run it in a child process on a
 * pseudo-terminal or a pipe, through the real standard error. The later ones pass in a Recorder as
 * the target, which lets them choose width and colour and check moves within the test process.
 */
#include "ui/spinner.h"

#include <gtest/gtest.h>

#include <thread>

#include "ui/output.h"
#include "ui/testing_pty.h"

namespace ui {
namespace {

using ui::testing::PtyChild;
using ui::testing::strip_sgr;

TEST(SpinnerOnTerminal, DroppedLeavesTheMessageOnItsOwnLine) {
  PtyChild child([] {
    {
      Spinner spinner = create_spinner("Loading...");
      // Long enough for several 80 ms ticks; the second one brings the first frame that looks
      // different.
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    write_err("Error: boom\n");
    return std::string();
  });
  ASSERT_TRUE(child.started());
  child.finish();
  std::string out = strip_sgr(child.output());
  // The first frame at once, padded to the 40 columns of the terminal.
  EXPECT_EQ(out.rfind("\r⠁ Loading..." + std::string(27, ' '), 0), 0u) << out;
  // The ticker turned at least one frame further.
  EXPECT_NE(out.find("\r⠉ Loading..."), std::string::npos) << out;
  // The blank final frame and the separating space give the two leading blanks, and 40 columns
  // less 12 characters leave 28 for padding. The error must start on the line below.
  std::string last_line = "\r  Loading..." + std::string(28, ' ') + "\r\nError: boom\r\n";
  ASSERT_GE(out.size(), last_line.size());
  EXPECT_EQ(out.substr(out.size() - last_line.size()), last_line) << out;
}

TEST(SpinnerOnTerminal, ClearErasesTheLine) {
  PtyChild child([] {
    Spinner spinner = create_spinner("Loading...");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    spinner.clear();
    write_err("next\n");
    return std::string();
  });
  ASSERT_TRUE(child.started());
  child.finish();
  std::string out = strip_sgr(child.output());
  // No newline comes between the erase and the next text, which shows that the cleared line is
  // reused.
  std::string tail = "\r\x1b[2Knext\r\n";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
}

TEST(SpinnerOffTerminal, StandardErrorToAPipeDrawsNothing) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(fds[1], 2);
    close(fds[0]);
    {
      Spinner dropped = create_spinner("Loading...");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    Spinner cleared = create_spinner("Saving...");
    cleared.clear();
    _exit(0);
  }
  // The read loop ends only when every write end is closed, the parent's included.
  close(fds[1]);
  std::string out;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(out, "");
}

// A terminal that records what is drawn on it.
struct Recorder {
  // The spinner writes from its ticker thread as well as from the test's own. The tests read
  // `text` directly once the spinner has finished, when its ticker has been joined.
  std::mutex mutex;
  std::string text;
  SpinnerTarget target(int columns) {
    SpinnerTarget t;
    t.write = [this](std::string_view s) {
      std::lock_guard<std::mutex> lock(mutex);
      text.append(s);
    };
    t.is_terminal = true;
    t.columns = [columns] { return std::optional<int>(columns); };
    return t;
  }
};

// Destroying the moved-from spinner must add nothing, so the final line appears once. The padding
// is 12 - (1 + 1 + 3) = 7 blanks, colour codes not counted. The exact match relies on the spinner
// ending before its first tick.
TEST(Spinner, MovedSpinnerFinishesOnceWithTheColouredBlankFrame) {
  Recorder rec;
  {
    SpinnerTarget target = rec.target(12);
    target.color = true;
    Spinner first("msg", target);
    Spinner moved = std::move(first);
  }
  std::string final_line = "\r\x1b[36m \x1b[0m msg" + std::string(7, ' ') + "\n";
  EXPECT_EQ(rec.text, "\r\x1b[36m⠁\x1b[0m msg" + std::string(7, ' ') + final_line);
}

TEST(Spinner, MoveAssignmentFinishesTheSpinnerItReplaces) {
  Recorder a, b;
  {
    // A width of zero turns padding off, which keeps the expected text short.
    Spinner s("one", a.target(0));
    s = Spinner("two", b.target(0));
    // The replaced spinner has written its last line by the time the assignment returns, while `s`
    // lives on as the new one.
    EXPECT_EQ(a.text, "\r⠁ one\r  one\n");
    s.clear();
    // The second clear, and the destructor after it, find the spinner finished and write nothing
    // more.
    s.clear();
  }
  EXPECT_EQ(b.text, "\r⠁ two\r\x1b[2K");
}

}  // namespace
}  // namespace ui
