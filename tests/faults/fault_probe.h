// The fault probe: the library module as shipped, whose own non-throwing allocations are
// counted and failed by the simulation like any platform call, under one name.
#pragma once

namespace quillon::fault_probe {

inline constexpr char AllocationCall[] = "LibraryAllocation";

// From the call on, every non-throwing allocation of the module is a simulated call named
// AllocationCall: counted, noted in the call order, and failed when a fault is armed for it.
using CountAllocationsFunction = void (*)();
inline constexpr char CountAllocationsName[] = "QuillonFaultProbeCountAllocations";

}  // namespace quillon::fault_probe
