// Worker threads of the simulated platform: a pool of a fixed size per process, as the
// platform's thread pool is (as many threads as the cores the process may run on, at least
// two). Work is queued and taken in the order queued; a thread is started only when work
// waits and every thread is busy, until the pool has its size, and then serves for the rest
// of the process. What is queued or running is counted, so that a test or the host can wait
// until nothing the platform runs is outstanding.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace quillon::sim::classes {

// Queues work for a worker; false when it could not be queued or no worker could be started.
// The work's captures are destroyed on the worker before it counts as finished.
bool RunOnWorker(std::function<void()> work) noexcept;

// Runs work on a worker and returns once it has run. It runs on the calling thread instead
// when no worker is free to take it at once: the busy ones may be waiting for this thread.
void RunOnWorkerAndWait(std::function<void()> work) noexcept;

// Waits until nothing queued or running is left. Never called from a worker.
void WaitForWorkers();
// The same, for at most patience or until Nudge; true when nothing was left.
bool WaitForWorkersFor(std::chrono::milliseconds patience);
// Wakes WaitForWorkersFor early: something was queued for a waiting thread.
void Nudge() noexcept;

// How many threads the pool may have, and how many it has started so far.
std::size_t WorkerPoolSize() noexcept;
std::size_t WorkersStarted() noexcept;

// --- The seam of each build (worker_threads_native.cpp, worker_threads_win32.cpp) --------
// The cores the process may run on.
std::size_t CoresOfProcess() noexcept;
// What the pool does around a fork and at the process's exit (natively).
struct WorkerPoolHooks {
  void (*beforeFork)();
  void (*afterForkInParent)();
  void (*afterForkInChild)();
  void (*atExit)();
};
// Readies the process for the pool's first thread: the module that holds the pool's code
// stays loaded for as long as its threads may run it; natively the hooks are called around
// each fork, so that a forked child, which has none of the pool's threads, can start its
// own, and at exit.
void PrepareForWorkers(const WorkerPoolHooks& hooks) noexcept;

}  // namespace quillon::sim::classes
