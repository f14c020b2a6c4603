// Makes one non-throwing allocation (new (std::nothrow), which the library's objects use)
// fail, to reach every "yields nothing on failure" path. Linking failing_allocation.cpp
// into a program or module replaces its non-throwing operator new.
#pragma once

#include <cstddef>

namespace quillon::test_support {

// The occurrence-th non-throwing allocation from now (1 = the next) fails; 0 arms none.
void FailAllocation(unsigned occurrence);
// Whether the chosen allocation came and failed.
bool AllocationFailed();

// Asks fails(size) on every non-throwing allocation, before the countdown: true makes that
// allocation fail. Null asks nothing.
void ObserveAllocations(bool (*fails)(std::size_t size));

// Arms FailAllocation for its lifetime.
class FailingAllocation {
 public:
  explicit FailingAllocation(unsigned occurrence) { FailAllocation(occurrence); }
  ~FailingAllocation() { FailAllocation(0); }
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;

  bool Happened() const { return AllocationFailed(); }
};

}  // namespace quillon::test_support
