#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The least runtime the program needs: a pool of worker threads, started before anything
// else, that carries the network transfers while the main thread waits for them. One worker
// starts at once (so a system that refuses threads is found before any work is done); more
// join, up to one per processor, only when a job finds every worker busy, so that a command
// pays for no thread it does not use.
class Runtime {
 public:
  // Starts `workers` threads (0 means one per processor). On failure, `error` says why.
  static std::unique_ptr<Runtime> build(std::size_t workers, std::string* error);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Runs `main` on the calling thread with this runtime as the current one.
  int block_on(const std::function<int()>& main);

  // Runs `job` on a worker and returns once it has finished.
  void run(std::function<void()> job);

  // The runtime whose block_on is running on this thread, or null.
  static Runtime* current();

  std::size_t worker_count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_.size();
  }

 private:
  Runtime() = default;
  struct Job;
  void work();
  bool spawn(std::string* error);
  void grow_locked();

  std::size_t target_workers_ = 1;
  // Workers not running a job. A worker counts itself idle again in the same step that marks
  // its job done, so the caller of run() never sees a finished worker as busy.
  std::size_t idle_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;      // a job was queued, or the runtime stops
  std::condition_variable finished_;  // a job is done
  std::deque<Job*> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
