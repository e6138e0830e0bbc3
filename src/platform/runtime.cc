#include "platform/runtime.h"

#include <future>
#include <system_error>

namespace {
thread_local Runtime* current_runtime = nullptr;
}

std::unique_ptr<Runtime> Runtime::build(std::size_t workers, std::string* error) {
  if (workers == 0) workers = std::thread::hardware_concurrency();
  if (workers == 0) workers = 1;
  std::unique_ptr<Runtime> rt(new Runtime());
  rt->target_workers_ = workers;
  rt->threads_.reserve(workers);
  if (!rt->spawn(error)) return nullptr;
  return rt;
}

// Called by build() before the runtime is shared, and by grow() under mutex_.
bool Runtime::spawn(std::string* error) {
  try {
    threads_.emplace_back([this] { work(); });
    return true;
  } catch (const std::system_error& e) {
    if (error) *error = e.what();
    return false;
  }
}

// A worker is added only when every worker is busy, up to the pool's size; a worker that
// cannot start leaves the work to those that did.
void Runtime::grow() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (idle_ > jobs_.size() || threads_.size() >= target_workers_) return;
  if (!spawn(nullptr)) target_workers_ = threads_.size();
}

Runtime::~Runtime() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

int Runtime::block_on(const std::function<int()>& main) {
  Runtime* previous = current_runtime;
  current_runtime = this;
  int status = main();
  current_runtime = previous;
  return status;
}

void Runtime::run(std::function<void()> job) {
  grow();
  std::packaged_task<void()> task(std::move(job));
  std::future<void> done = task.get_future();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.emplace_back([&task] { task(); });
  }
  wake_.notify_one();
  done.get();
}

Runtime* Runtime::current() {
  return current_runtime;
}

void Runtime::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++idle_;
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      --idle_;
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}
