/*
 * Passes a flag between the caller and a second thread, which runs until the destructor ends and
 * joins it.
 */
#include "bench/thread_hop.h"

namespace quillon::bench {

ThreadHop::ThreadHop() : other_([this] { Return(); }) {}

ThreadHop::~ThreadHop() {
  {
    std::lock_guard guard(lock_);
    ending_ = true;
  }
  passed_.notify_all();
  other_.join();
}

void ThreadHop::RoundTrip() {
  std::unique_lock guard(lock_);
  withOther_ = true;
  passed_.notify_all();
  passed_.wait(guard, [this] { return !withOther_; });
}

void ThreadHop::Return() {
  std::unique_lock guard(lock_);
  for (;;) {
    // Tested before sleeping, so a ball handed over before this thread first waits is not missed.
    passed_.wait(guard, [this] { return withOther_ || ending_; });
    if (ending_) return;
    withOther_ = false;
    passed_.notify_all();
  }
}

}  // namespace quillon::bench
