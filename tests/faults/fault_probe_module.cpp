// The fault probe's own part of the module; everything else is the library as shipped.
#include <atomic>
#include <cstddef>

#include "platform/export.h"
#include "sim/core/faults.h"
#include "tests/faults/fault_probe.h"
#include "tests/support/failing_allocation.h"

namespace {

std::atomic<std::size_t> largestRefused{0};

bool SimulatedAllocationFails(std::size_t size) {
  // A test never touches gigabytes: such a block is refused, as a short machine would.
  if (size >= quillon::fault_probe::RefusedAllocationSize) {
    std::size_t largest = largestRefused.load();
    while (size > largest && !largestRefused.compare_exchange_weak(largest, size)) {
    }
    return true;
  }
  return static_cast<bool>(quillon::sim::TakeFault(quillon::fault_probe::AllocationCall));
}

}  // namespace

extern "C" QUILLON_EXPORT void QuillonFaultProbeCountAllocations() {
  quillon::test_support::ObserveAllocations(&SimulatedAllocationFails);
}

extern "C" QUILLON_EXPORT std::size_t QuillonFaultProbeLargestRefused() { return largestRefused.exchange(0); }
