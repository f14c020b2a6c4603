// Worker threads of the simulated platform. Every one is tracked, so that a test or the
// host can wait until nothing the platform runs is outstanding.
#pragma once

#include <functional>

namespace quillon::sim::classes {

// Runs work on a new thread; false when no thread could be started. The work's captures
// are destroyed on that thread before it counts as finished.
bool RunOnWorker(std::function<void()> work) noexcept;

// Waits until no worker runs and joins them all. Never called from a worker.
void WaitForWorkers();

}  // namespace quillon::sim::classes
