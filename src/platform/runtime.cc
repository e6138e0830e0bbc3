#include "platform/runtime.h"

#include <exception>
#include <system_error>

namespace {
thread_local Runtime* current_runtime = nullptr;
}

// One job handed to run(), owned by its caller's stack until `done`.
struct Runtime::Job {
  std::function<void()> body;
  std::exception_ptr failure;
  bool done = false;  // under mutex_
};

std::unique_ptr<Runtime> Runtime::build(std::size_t workers, std::string* error) {
  if (workers == 0) workers = std::thread::hardware_concurrency();
  if (workers == 0) workers = 1;
  std::unique_ptr<Runtime> rt(new Runtime());
  rt->target_workers_ = workers;
  rt->threads_.reserve(workers);
  if (!rt->spawn(error)) return nullptr;
  return rt;
}

// Called by build() before the runtime is shared, and by grow_locked() under mutex_.
bool Runtime::spawn(std::string* error) {
  try {
    threads_.emplace_back([this] { work(); });
    // Idle from the start, so a job queued before the thread first runs does not add another.
    ++idle_;
    return true;
  } catch (const std::system_error& e) {
    if (error) *error = e.what();
    return false;
  }
}

// A worker is added only when no idle one is left for the job about to be queued, up to the
// pool's size; a worker that cannot start leaves the work to those that did.
void Runtime::grow_locked() {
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

void Runtime::run(std::function<void()> body) {
  Job job;
  job.body = std::move(body);
  {
    std::unique_lock<std::mutex> lock(mutex_);
    grow_locked();
    jobs_.push_back(&job);
    wake_.notify_one();
    finished_.wait(lock, [&job] { return job.done; });
  }
  if (job.failure) std::rethrow_exception(job.failure);
}

Runtime* Runtime::current() {
  return current_runtime;
}

void Runtime::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    --idle_;
    Job* job = jobs_.front();
    jobs_.pop_front();
    lock.unlock();
    try {
      job->body();
    } catch (...) {
      job->failure = std::current_exception();
    }
    lock.lock();
    // Idle again in the same step that reports the job done.
    job->done = true;
    ++idle_;
    finished_.notify_all();
  }
}
