/*
 * Keeps one terminal line turning while the caller works. The constructor draws the first frame
 * itself, then a ticker thread redraws every kTick until finish sets a flag, writes the last line,
 * wakes the thread and joins it. Both threads draw under the same mutex, so no frame can land
 * after the last line.
 */
#include "ui/spinner.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

#include "platform/tty.h"
#include "platform/utf8.h"
#include "ui/color.h"
#include "ui/output.h"
#include "ui/rate_limiter.h"
#include "ui/style.h"

namespace ui {
namespace {

// A frame listed twice in a row stays for two ticks; the first change is therefore seen at the
// second tick, after about 160 ms.
constexpr std::string_view kFrames[] = {"⠁", "⠁", "⠉", "⠙", "⠚", "⠒", "⠂", "⠂", "⠒", "⠲",
                                        "⠴", "⠤", "⠄", "⠄", "⠤", "⠠", "⠠", "⠤", "⠦", "⠖",
                                        "⠒", "⠐", "⠐", "⠒", "⠓", "⠋", "⠉", "⠈", "⠈"};
constexpr std::size_t kFrameCount = sizeof kFrames / sizeof kFrames[0];
// As wide as a frame, so the message does not shift when the spinner stops.
constexpr std::string_view kFinalFrame = " ";
constexpr auto kTick = std::chrono::milliseconds(80);

}  // namespace

// Kept on the heap because the ticker holds a plain pointer to it, which must stay valid when the
// Spinner is moved.
struct Spinner::State {
  State(std::string msg, SpinnerTarget t)
      : message(std::move(msg)), target(std::move(t)), limiter(20, 3, RateLimiter::Clock::now()) {}

  // The line "{frame} {message}" rewritten in place and padded to the terminal's width.
  // Called with `mutex` held.
  void draw(std::string_view frame, bool forced) {
    if (!target.is_terminal) return;
    // The limiter is asked first, so a forced draw also uses up a token when there is one.
    if (!limiter.allow(RateLimiter::Clock::now()) && !forced) return;
    Style cyan;
    cyan.color = Color::Cyan;
    std::string line = "\r" + styled(frame, cyan, target.color) + " " + message;
    // Counts characters, not bytes, and leaves out the colour codes: a frame and "Loading..." make
    // 1 + 1 + 10 = 12, which takes 28 blanks on 40 columns.
    std::size_t shown = utf8::char_count(frame) + 1 + utf8::char_count(message);
    std::optional<int> columns = target.columns ? target.columns() : std::nullopt;
    if (columns && static_cast<std::size_t>(*columns) > shown) line.append(*columns - shown, ' ');
    target.write(line);
  }

  void tick_until_finished() {
    std::unique_lock<std::mutex> lock(mutex);
    // The wait releases the mutex and returns false only when the tick ran out with `finished`
    // still unset, so an early wakeup draws nothing.
    while (!wake.wait_for(lock, kTick, [this] { return finished; })) {
      ++counter;
      draw(kFrames[counter % kFrameCount], false);
    }
  }

  std::mutex mutex;
  std::condition_variable wake;
  std::string message;
  SpinnerTarget target;
  RateLimiter limiter;
  std::size_t counter = 0;
  bool finished = false;
};

SpinnerTarget stderr_spinner_target() {
  SpinnerTarget target;
  target.write = write_err;
  target.is_terminal = platform::is_terminal(STDERR_FILENO);
  target.columns = [] { return platform::terminal_columns(STDERR_FILENO); };
  target.color = spinner_colors_enabled();
  return target;
}

Spinner::Spinner(std::string message, SpinnerTarget target)
    : state_(std::make_unique<State>(std::move(message), std::move(target))) {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->draw(kFrames[0], true);
  }
  try {
    ticker_ = std::thread([state = state_.get()] { state->tick_until_finished(); });
  } catch (const std::system_error&) {
    // Without a ticker the first frame simply stays until the spinner is finished.
  }
}

Spinner::Spinner(Spinner&& other) noexcept = default;

Spinner& Spinner::operator=(Spinner&& other) noexcept {
  if (this != &other) {
    // The old ticker must be joined before its state is freed, and assigning over a joinable
    // std::thread would end the program.
    finish(true);
    state_ = std::move(other.state_);
    ticker_ = std::move(other.ticker_);
  }
  return *this;
}

Spinner::~Spinner() {
  finish(true);
}

void Spinner::clear() {
  finish(false);
}

void Spinner::finish(bool keep_line) {
  // A moved-from spinner has no state and nothing to finish.
  if (!state_) return;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (!state_->finished) {
      state_->finished = true;
      if (keep_line) {
        state_->draw(kFinalFrame, true);
        if (state_->target.is_terminal) state_->target.write("\n");
      } else if (state_->target.is_terminal) {
        state_->target.write("\r\x1b[2K");
      }
    }
  }
  state_->wake.notify_all();
  // Joined with the mutex released, since the ticker needs it to wake up and see the flag. A
  // second call finds the thread already joined.
  if (ticker_.joinable()) ticker_.join();
}

Spinner create_spinner(std::string_view message) {
  return Spinner(std::string(message), stderr_spinner_target());
}

}  // namespace ui
