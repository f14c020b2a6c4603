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
    // Spinning, not sleeping: every thread leaves within a few cycles of the last arrival.
    while (waiting_.load(std::memory_order_acquire) > 0) {
    }
  }

 private:
  std::atomic<int> waiting_;
};

}  // namespace quillon::test_support
