// A count of references (or of shares) that several threads take and give up at once. It
// starts at one, its creator's. Taking is relaxed; giving up is acquire-release, so the
// thread that gives up the last one sees every write made before it. A count given up below
// zero, or taken past its largest value (where it would wrap), ends the process.
#pragma once

#include <atomic>
#include <limits>

#include "platform/process.h"
#include "platform/types.h"

namespace quillon::platform {

template <class Value = ULONG>
class Counter {
 public:
  constexpr Counter() noexcept = default;
  constexpr explicit Counter(Value start) noexcept : value_(start) {}
  Counter(const Counter&) = delete;
  Counter& operator=(const Counter&) = delete;

  // The new count.
  Value Increment() noexcept {
    const Value before = value_.fetch_add(1, std::memory_order_relaxed);
    if (before == std::numeric_limits<Value>::max()) FailFast();
    return before + 1;
  }
  // The new count; at 0 the caller held the last one.
  Value Decrement() noexcept {
    const Value before = value_.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 0) FailFast();  // given up more often than taken
    return before - 1;
  }
  // Takes one only while the count is above zero, acquiring what the last holder wrote: a
  // count that has reached zero never comes back, so what it counts is never revived.
  bool IncrementUnlessZero() noexcept {
    Value count = value_.load(std::memory_order_relaxed);
    while (count != 0) {
      if (count == std::numeric_limits<Value>::max()) FailFast();
      if (value_.compare_exchange_weak(count, count + 1, std::memory_order_acquire, std::memory_order_relaxed)) {
        return true;
      }
    }
    return false;
  }
  // Before the count is shared with another thread.
  void Set(Value count) noexcept { value_.store(count, std::memory_order_relaxed); }

 private:
  std::atomic<Value> value_{1};
};

}  // namespace quillon::platform
