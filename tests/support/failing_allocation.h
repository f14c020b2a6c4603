// The library's non-throwing allocations (new (std::nothrow), which its objects use) as a
// simulated call: linking failing_allocation.cpp into a program or module replaces its
// non-throwing operator new, and each allocation there is the call LibraryAllocation,
// counted, noted in the call order and failed like any other simulated call
// (sim::FailCall, sim::CallCount). The same in both builds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/core/faults.h"

namespace quillon::test_support {

inline constexpr char LibraryAllocationCall[] = "LibraryAllocation";

// A block of this size or more is refused uncounted, as a machine short of memory would:
// a test never touches gigabytes. The size of the largest refused since the last ask (0: none).
inline constexpr std::uint64_t RefusedAllocationSize = std::uint64_t{1} << 32;
std::size_t LargestRefusedAllocation();

// Asks observe(size) before every allocation of the module, for a test that acts while the
// library allocates (null asks nothing).
void ObserveAllocations(void (*observe)(std::size_t size));

// The occurrence-th library allocation from now (1 = the next) fails; the count it comes at.
inline unsigned FailAllocation(unsigned occurrence) {
  const unsigned failing = sim::CallCount(LibraryAllocationCall) + occurrence;
  sim::FailCall(LibraryAllocationCall, failing, E_OUTOFMEMORY);
  return failing;
}

// The same for its lifetime.
class FailingAllocation {
 public:
  explicit FailingAllocation(unsigned occurrence) : failing_(FailAllocation(occurrence)) {}
  ~FailingAllocation() { sim::ClearFaults(LibraryAllocationCall); }
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;

  // Whether the chosen allocation came, and so failed.
  bool Happened() const { return sim::CallCount(LibraryAllocationCall) >= failing_; }

 private:
  const unsigned failing_;
};

}  // namespace quillon::test_support
