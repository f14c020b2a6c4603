// The fault probe's own part of the module; everything else is the library as shipped.
#include "platform/export.h"
#include "sim/core/faults.h"
#include "tests/faults/fault_probe.h"
#include "tests/support/failing_allocation.h"

namespace {

bool SimulatedAllocationFails() {
  return static_cast<bool>(quillon::sim::TakeFault(quillon::fault_probe::AllocationCall));
}

}  // namespace

extern "C" QUILLON_EXPORT void QuillonFaultProbeCountAllocations() {
  quillon::test_support::ObserveAllocations(&SimulatedAllocationFails);
}
