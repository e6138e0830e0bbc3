/*
 * Refills lazily: each call turns the time passed into fractional tokens, capped at the burst,
 * before spending one.
 */
#include "ui/rate_limiter.h"

#include <algorithm>

namespace ui {

bool RateLimiter::allow(Clock::time_point now) {
  if (now > last_) {
    std::chrono::duration<double> elapsed = now - last_;
    tokens_ = std::min(burst_, tokens_ + elapsed.count() * rate_);
    last_ = now;
  }
  if (tokens_ < 1.0) return false;
  tokens_ -= 1.0;
  return true;
}

}  // namespace ui
