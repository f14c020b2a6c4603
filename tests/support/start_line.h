// Holds the threads of a race until all have arrived, then lets them go at once, so that
// their work really overlaps. Header only: the portable tests of the Wine tier use it too.
#pragma once

#include <atomic>
#include <thread>

namespace quillon::test_support {

class StartLine {
 public:
  explicit StartLine(int threads) : waiting_(threads) {}
  StartLine(const StartLine&) = delete;
  StartLine& operator=(const StartLine&) = delete;

  void Arrive() {
    waiting_.fetch_sub(1, std::memory_order_acq_rel);
    // Spinning, not sleeping, so that every thread leaves within moments of the last
    // arrival; yielding, so that a machine with fewer cores than threads still runs the
    // threads not yet arrived.
    while (waiting_.load(std::memory_order_acquire) > 0) std::this_thread::yield();
  }

 private:
  std::atomic<int> waiting_;
};

}  // namespace quillon::test_support
