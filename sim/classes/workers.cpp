#include "sim/classes/workers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "sim/classes/platform_stack.h"

namespace quillon::sim::classes {

namespace {

struct WorkerPool {
  std::mutex lock;
  std::condition_variable workQueued;  // the idle threads wait on it
  std::condition_variable allDone;     // the waits for the workers
  std::deque<std::function<void()>> queued;
  std::vector<std::thread> threads;
  std::size_t size = 2;
  std::size_t idle = 0;          // threads started and not running work
  std::size_t awaitedAhead = 0;  // queued at the front by RunOnWorkerAndWait, not yet taken
  std::size_t outstanding = 0;   // queued or running
  unsigned nudges = 0;
  unsigned generation = 0;  // a thread of an earlier one ends: the pool's threads end at a fork
};

void BeforeFork();
void AfterForkInParent();
void AfterForkInChild();
void EndIdleThreads();

// Never destroyed: its threads wait on it until the process ends.
WorkerPool& Pool() {
  static WorkerPool* const pool = [] {
    auto* made = new WorkerPool;
    made->size = std::max<std::size_t>(2, CoresOfProcess());
    PrepareForWorkers({BeforeFork, AfterForkInParent, AfterForkInChild, EndIdleThreads});
    return made;
  }();
  return *pool;
}

void Serve(unsigned generation) {
  WorkerPool& pool = Pool();
  std::unique_lock guard(pool.lock);
  for (;;) {
    pool.workQueued.wait(guard, [&] { return !pool.queued.empty() || pool.generation != generation; });
    if (pool.generation != generation) return;  // no longer counted as idle
    std::function<void()> work = std::move(pool.queued.front());
    pool.queued.pop_front();
    // What RunOnWorkerAndWait queued lies ahead of the rest.
    if (pool.awaitedAhead > 0) --pool.awaitedAhead;
    --pool.idle;
    guard.unlock();
    RunOnPlatformStack(work);
    work = nullptr;
    guard.lock();
    ++pool.idle;
    if (--pool.outstanding == 0) {
      // Told outside the lock, so that the waiter that wakes does not wait for it at once.
      guard.unlock();
      pool.allDone.notify_all();
      guard.lock();
    }
  }
}

// Under the pool's lock: one thread more, unless the pool has its size.
bool StartThread(WorkerPool& pool) noexcept {
  if (pool.threads.size() >= pool.size) return false;
  try {
    pool.threads.reserve(pool.threads.size() + 1);
    pool.threads.emplace_back(Serve, pool.generation);
  } catch (...) {
    return false;
  }
  ++pool.idle;
  return true;
}

// Under the pool's lock: threads enough for what is queued, as far as the size allows.
void StartThreadsForQueued(WorkerPool& pool) noexcept {
  while (pool.queued.size() > pool.idle && StartThread(pool)) {
  }
}

// Ends the pool's threads when nothing is outstanding; later work starts new ones. Before
// a fork, since a fork copies only the forking thread: the child then starts from a process
// of one thread and starts threads of its own (what is outstanding at a fork is the
// parent's alone). At a native exit, so that the threads are gone before the statics they
// could meet (and a sanitizer that waits at exit for the threads left finds none).
void EndIdleThreads() {
  WorkerPool& pool = Pool();
  std::vector<std::thread> ending;
  {
    std::lock_guard guard(pool.lock);
    if (pool.outstanding != 0) return;
    ++pool.generation;
    pool.idle -= pool.threads.size();
    ending.swap(pool.threads);
  }
  pool.workQueued.notify_all();
  for (std::thread& thread : ending) thread.join();
}

void BeforeFork() {
  EndIdleThreads();
  Pool().lock.lock();
}

void AfterForkInParent() { Pool().lock.unlock(); }

// The parent's threads and work, which a forked child does not have: never joined, run or
// destroyed there.
std::vector<std::thread>* parentsThreads = nullptr;
std::deque<std::function<void()>>* parentsWork = nullptr;

void AfterForkInChild() {
  WorkerPool& pool = Pool();
  if (!pool.threads.empty() || !pool.queued.empty()) {
    parentsThreads = new std::vector<std::thread>(std::move(pool.threads));
    parentsWork = new std::deque<std::function<void()>>(std::move(pool.queued));
    pool.threads.clear();
    pool.queued.clear();
    new (&pool.workQueued) std::condition_variable;
    new (&pool.allDone) std::condition_variable;
  }
  pool.idle = 0;
  pool.awaitedAhead = 0;
  pool.outstanding = 0;
  pool.lock.unlock();
}

}  // namespace

bool RunOnWorker(std::function<void()> work) noexcept {
  std::function<void()> refused;  // destroyed outside the lock: its captures may queue work
  WorkerPool& pool = Pool();
  {
    std::lock_guard guard(pool.lock);
    try {
      pool.queued.push_back(std::move(work));
    } catch (...) {
      return false;
    }
    StartThreadsForQueued(pool);
    if (pool.threads.empty()) {
      refused = std::move(pool.queued.back());
      pool.queued.pop_back();
      return false;
    }
    ++pool.outstanding;
  }
  pool.workQueued.notify_one();
  return true;
}

void RunOnWorkerAndWait(std::function<void()> work) noexcept {
  struct Awaited {
    std::mutex lock;
    std::condition_variable ran;
    bool done = false;
  } awaited;
  bool queued = false;
  WorkerPool& pool = Pool();
  {
    std::lock_guard guard(pool.lock);
    // Every idle thread takes from the front: with fewer awaited ahead than idle threads,
    // this one is taken without waiting for a busy thread.
    if (pool.awaitedAhead >= pool.idle) StartThread(pool);
    if (pool.awaitedAhead < pool.idle) {
      try {
        pool.queued.push_front([&work, &awaited] {
          work();
          work = nullptr;
          std::lock_guard done(awaited.lock);
          awaited.done = true;
          awaited.ran.notify_one();
        });
        ++pool.awaitedAhead;
        ++pool.outstanding;
        queued = true;
      } catch (...) {
      }
    }
  }
  if (!queued) return work();
  pool.workQueued.notify_one();
  std::unique_lock guard(awaited.lock);
  awaited.ran.wait(guard, [&] { return awaited.done; });
}

void WaitForWorkers() {
  WorkerPool& pool = Pool();
  std::unique_lock guard(pool.lock);
  StartThreadsForQueued(pool);
  pool.allDone.wait(guard, [&] { return pool.outstanding == 0; });
}

bool WaitForWorkersFor(std::chrono::milliseconds patience) {
  WorkerPool& pool = Pool();
  std::unique_lock guard(pool.lock);
  StartThreadsForQueued(pool);
  const unsigned nudges = pool.nudges;
  pool.allDone.wait_for(guard, patience, [&] { return pool.outstanding == 0 || pool.nudges != nudges; });
  return pool.outstanding == 0;
}

void Nudge() noexcept {
  WorkerPool& pool = Pool();
  {
    std::lock_guard guard(pool.lock);
    ++pool.nudges;
  }
  pool.allDone.notify_all();
}

std::size_t WorkerPoolSize() noexcept { return Pool().size; }

std::size_t WorkersStarted() noexcept {
  WorkerPool& pool = Pool();
  std::lock_guard guard(pool.lock);
  return pool.threads.size();
}

}  // namespace quillon::sim::classes
