#pragma once

#include <chrono>
#include <string>

// The moment by which a reply or a connection step must be over, on the monotonic clock,
// fixed once when the step begins: each wait of the step gets only what is left, so that a
// peer that sends a byte now and then cannot stretch the step.
class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Deadline(int limit_ms)
      : limit_ms_(limit_ms), at_(Clock::now() + std::chrono::milliseconds(limit_ms)) {}

  // What is left, in whole milliseconds rounded up (a timeout for poll); 0 once passed.
  int remaining_ms() const {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(at_ - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
  }
  // "30 seconds": the limit the deadline was set with, for the message that names it.
  std::string limit_text() const { return std::to_string(limit_ms_ / 1000) + " seconds"; }

 private:
  int limit_ms_;
  Clock::time_point at_;
};
