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
  std::vector<std::thread::id> finished;  // of threads, those that are done and can be joined
};

// Never destroyed: a joinable thread left at exit must not end the process.
WorkerPool& Pool() {
  static WorkerPool* pool = new WorkerPool;
  return *pool;
}

void Finished() {
  WorkerPool& pool = Pool();
  std::lock_guard guard(pool.lock);
  try {
    pool.finished.push_back(std::this_thread::get_id());
  } catch (...) {
    // Joined by the next wait instead.
  }
  --pool.running;
  if (pool.running == 0) pool.idle.notify_all();
}

// Takes the threads that are done out of the pool, to be joined outside its lock, so that
// a long run of operations without a wait does not keep thousands of ended threads.
std::vector<std::thread> TakeFinished(WorkerPool& pool) {
  std::vector<std::thread> done;
  for (const std::thread::id id : pool.finished) {
    for (auto thread = pool.threads.begin(); thread != pool.threads.end(); ++thread) {
      if (thread->get_id() != id) continue;
      done.push_back(std::move(*thread));
      *thread = std::move(pool.threads.back());
      pool.threads.pop_back();
      break;
    }
  }
  pool.finished.clear();
  return done;
}

}  // namespace

bool RunOnWorker(std::function<void()> work) noexcept {
  WorkerPool& pool = Pool();
  std::vector<std::thread> done;
  bool started = false;
  {
    std::lock_guard guard(pool.lock);
    bool counted = false;
    try {
      done = TakeFinished(pool);
      pool.threads.reserve(pool.threads.size() + 1);
      ++pool.running;
      counted = true;
      pool.threads.emplace_back([body = std::move(work)]() mutable {
        body();
        body = nullptr;
        Finished();
      });
      started = true;
    } catch (...) {
      if (counted) --pool.running;
    }
  }
  for (std::thread& thread : done) thread.join();
  return started;
}

void WaitForWorkers() {
  WorkerPool& pool = Pool();
  for (;;) {
    std::vector<std::thread> done;
    {
      std::unique_lock guard(pool.lock);
      pool.idle.wait(guard, [&] { return pool.running == 0; });
      done.swap(pool.threads);
      pool.finished.clear();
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
    pool.finished.clear();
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
