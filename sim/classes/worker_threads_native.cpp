// Natively the simulation is a shared object that stays loaded, and a test may fork (a
// death test does): the pool is told of each fork, and of the process's exit.
#include <pthread.h>
#include <sched.h>

#include <cstdlib>

#include "sim/classes/workers.h"

namespace quillon::sim::classes {

std::size_t CoresOfProcess() noexcept {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
  return static_cast<std::size_t>(CPU_COUNT(&cores));
}

void PrepareForWorkers(const WorkerPoolHooks& hooks) noexcept {
  pthread_atfork(hooks.beforeFork, hooks.afterForkInParent, hooks.afterForkInChild);
  std::atexit(hooks.atExit);
}

}  // namespace quillon::sim::classes
