// Worker threads of the simulated platform. Every one is tracked, so that a test or the
// host can wait until nothing the platform runs is outstanding.
#pragma once

#include <chrono>
#include <functional>

namespace quillon::sim::classes {

// Runs work on a new thread; false when no thread could be started. The work's captures
// are destroyed on that thread before it counts as finished.
bool RunOnWorker(std::function<void()> work) noexcept;

// Waits until no worker runs and joins them all. Never called from a worker.
void WaitForWorkers();
// The same, for at most patience or until Nudge; true when no worker ran and all were joined.
bool WaitForWorkersFor(std::chrono::milliseconds patience);
// Wakes WaitForWorkersFor early: something was queued for a waiting thread.
void Nudge() noexcept;

}  // namespace quillon::sim::classes
