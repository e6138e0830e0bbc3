/*
 * Feeds the limiter made-up time points, so the checks need no sleeping and do not depend on the
 * machine's speed.
 */
#include "ui/rate_limiter.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using std::chrono::milliseconds;

TEST(RateLimiter, BurstThenSteadyRate) {
  auto t0 = RateLimiter::Clock::time_point{};
  RateLimiter limiter(20, 3, t0);
  EXPECT_TRUE(limiter.allow(t0));
  EXPECT_TRUE(limiter.allow(t0));
  EXPECT_TRUE(limiter.allow(t0));
  EXPECT_FALSE(limiter.allow(t0));
  EXPECT_FALSE(limiter.allow(t0 + milliseconds(40)));  // 0.8 of a token
  // The refused call kept its 0.8 of a token; ten more milliseconds add the missing 0.2.
  EXPECT_TRUE(limiter.allow(t0 + milliseconds(50)));
  // A long pause refills no more than the burst.
  auto later = t0 + milliseconds(10000);
  int allowed = 0;
  for (int i = 0; i < 10; ++i) allowed += limiter.allow(later) ? 1 : 0;
  EXPECT_EQ(allowed, 3);
}

TEST(RateLimiter, TickerPaceIsNeverHeldBack) {
  auto t = RateLimiter::Clock::time_point{};
  RateLimiter limiter(20, 3, t);
  // At 20 per second, 80 ms earns 1.6 tokens, more than the one each call spends.
  for (int i = 0; i < 100; ++i, t += milliseconds(80)) EXPECT_TRUE(limiter.allow(t)) << i;
}

}  // namespace
}  // namespace ui
