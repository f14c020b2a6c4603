// The fault probe: the library module as shipped, whose own non-throwing allocations are
// the simulated call LibraryAllocation (tests/support/failing_allocation.h), counted and
// failed like any platform call.
#pragma once

#include <cstddef>

namespace quillon::fault_probe {

// A non-throwing allocation of 4 GiB or more is refused, uncounted; the size of the largest
// one refused since the last ask (0: none).
using LargestRefusedFunction = std::size_t (*)();
inline constexpr char LargestRefusedName[] = "QuillonFaultProbeLargestRefused";

}  // namespace quillon::fault_probe
