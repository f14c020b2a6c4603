// The fault probe's own part of the module; everything else is the library as shipped.
#include <cstddef>

#include "platform/export.h"
#include "tests/faults/fault_probe.h"
#include "tests/support/failing_allocation.h"

extern "C" QUILLON_EXPORT std::size_t QuillonFaultProbeLargestRefused() {
  return quillon::test_support::LargestRefusedAllocation();
}
