// The raw cost of handing work from one thread to another that waits for it: a ball passed
// back and forth between two threads through a mutex and a condition variable, as the
// simulation's workers and apartment queues pass their calls. Portable: the Wine benchmark
// measures the same.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace quillon::bench {

class ThreadHop {
 public:
  ThreadHop();
  ~ThreadHop();
  ThreadHop(const ThreadHop&) = delete;
  ThreadHop& operator=(const ThreadHop&) = delete;

  // Hands the ball to the other thread and waits until it has come back: two one-way hops.
  void RoundTrip();

 private:
  void Return();

  std::mutex lock_;
  std::condition_variable passed_;
  bool withOther_ = false;
  bool ending_ = false;
  std::thread other_;
};

}  // namespace quillon::bench
