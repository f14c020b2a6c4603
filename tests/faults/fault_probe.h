// The fault probe: the library module as shipped, whose own non-throwing allocations are
// counted and failed by the simulation like any platform call, under one name.
#pragma once

#include <cstddef>

namespace quillon::fault_probe {

inline constexpr char AllocationCall[] = "LibraryAllocation";

// From the call on, every non-throwing allocation of the module is a simulated call named
// AllocationCall: counted, noted in the call order, and failed when a fault is armed for it.
using CountAllocationsFunction = void (*)();
inline constexpr char CountAllocationsName[] = "QuillonFaultProbeCountAllocations";

// While counted, a non-throwing allocation of this size or more always fails, uncounted;
// the size of the largest one refused since the last ask (0: none).
inline constexpr std::size_t RefusedAllocationSize = std::size_t{1} << 32;
using LargestRefusedFunction = std::size_t (*)();
inline constexpr char LargestRefusedName[] = "QuillonFaultProbeLargestRefused";

}  // namespace quillon::fault_probe
