#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

TEST(Runtime, RunsJobsOffTheCallingThreadAndWaitsForThem) {
  std::string error;
  std::unique_ptr<Runtime> rt = Runtime::build(3, &error);
  ASSERT_TRUE(rt) << error;
  EXPECT_EQ(rt->worker_count(), 1u);  // the rest join at the first job
  int status = rt->block_on([&] {
    EXPECT_EQ(Runtime::current(), rt.get());
    std::thread::id worker;
    int value = 0;
    Runtime::current()->run([&] {
      worker = std::this_thread::get_id();
      value = 42;
    });
    EXPECT_EQ(value, 42);
    EXPECT_NE(worker, std::this_thread::get_id());
    return 7;
  });
  EXPECT_EQ(status, 7);
  EXPECT_EQ(rt->worker_count(), 3u);
  EXPECT_EQ(Runtime::current(), nullptr);
}
