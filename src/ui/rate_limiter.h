#pragma once

#include <chrono>

namespace ui {

// A token bucket: `per_second` steady redraws, with a burst of up to `burst` at once.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  RateLimiter(double per_second, double burst, Clock::time_point now)
      : rate_(per_second), burst_(burst), tokens_(burst), last_(now) {}

  // Takes one token when one is there.
  bool allow(Clock::time_point now);

 private:
  double rate_;
  double burst_;
  double tokens_;
  Clock::time_point last_;
};

}  // namespace ui
