/*
 * Exercises the worker pool through its public calls: where a job runs, what run() waits for, and
 * when a second thread is started.
 */
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

TEST(Runtime, RunsJobsOffTheCallingThreadAndWaitsForThem) {
  std::string error;
  std::unique_ptr<Runtime> rt = Runtime::build(3, &error);
  ASSERT_TRUE(rt) << error;
  EXPECT_EQ(rt->worker_count(), 1u);
  int status = rt->block_on([&] {
    EXPECT_EQ(Runtime::current(), rt.get());
    std::thread::id worker;
    // Plain locals are enough here: run() returns only after the job is marked done under the
    // runtime's mutex, so the worker's writes are visible afterwards.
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
  EXPECT_EQ(Runtime::current(), nullptr);
}

TEST(Runtime, GrowsOnlyWhenEveryWorkerIsBusy) {
  std::string error;
  std::unique_ptr<Runtime> rt = Runtime::build(4, &error);
  ASSERT_TRUE(rt) << error;
  for (int i = 0; i < 5; ++i) rt->run([] {});
  EXPECT_EQ(rt->worker_count(), 1u);  // jobs one after another need one worker

  // A job that waits for a second one needs a second worker.
  std::mutex m;
  std::condition_variable cv;
  bool second_ran = false;
  std::thread outer([&] {
    rt->run([&] {
      std::unique_lock<std::mutex> lock(m);
      cv.wait(lock, [&] { return second_ran; });
    });
  });
  // The pause lets the first job take the only worker, so that the next run() finds none idle and
  // starts another to release it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  rt->run([&] {
    std::lock_guard<std::mutex> lock(m);
    second_ran = true;
    cv.notify_all();
  });
  outer.join();
  EXPECT_GE(rt->worker_count(), 2u);
  EXPECT_LE(rt->worker_count(), 4u);
}
