#include "sim/classes/workers.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace quillon::sim::classes {

namespace {

struct WorkerPool {
  std::mutex lock;
  std::condition_variable idle;
  std::size_t running = 0;
  unsigned nudges = 0;
  std::vector<std::thread> threads;
};

// Never destroyed: a joinable thread left at exit must not end the process.
WorkerPool& Pool() {
  static WorkerPool* pool = new WorkerPool;
  return *pool;
}

void Finished() {
  WorkerPool& pool = Pool();
  std::lock_guard guard(pool.lock);
  --pool.running;
  if (pool.running == 0) pool.idle.notify_all();
}

}  // namespace

bool RunOnWorker(std::function<void()> work) noexcept {
  WorkerPool& pool = Pool();
  std::lock_guard guard(pool.lock);
  try {
    pool.threads.reserve(pool.threads.size() + 1);
    ++pool.running;
    pool.threads.emplace_back([body = std::move(work)]() mutable {
      body();
      body = nullptr;
      Finished();
    });
    return true;
  } catch (...) {
    --pool.running;
    return false;
  }
}

void WaitForWorkers() {
  WorkerPool& pool = Pool();
  for (;;) {
    std::vector<std::thread> done;
    {
      std::unique_lock guard(pool.lock);
      pool.idle.wait(guard, [&] { return pool.running == 0; });
      done.swap(pool.threads);
    }
    if (done.empty()) return;
    for (std::thread& thread : done) thread.join();
  }
}

bool WaitForWorkersFor(std::chrono::milliseconds patience) {
  WorkerPool& pool = Pool();
  std::vector<std::thread> done;
  {
    std::unique_lock guard(pool.lock);
    const unsigned nudges = pool.nudges;
    pool.idle.wait_for(guard, patience, [&] { return pool.running == 0 || pool.nudges != nudges; });
    if (pool.running != 0) return false;
    done.swap(pool.threads);
  }
  for (std::thread& thread : done) thread.join();
  return true;
}

void Nudge() noexcept {
  WorkerPool& pool = Pool();
  std::lock_guard guard(pool.lock);
  ++pool.nudges;
  pool.idle.notify_all();
}

}  // namespace quillon::sim::classes
