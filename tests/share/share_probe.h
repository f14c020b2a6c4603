// The share probe: the library module as shipped, with the state that a failed viewer
// launch changes in reach; its non-throwing allocations are the simulated call
// LibraryAllocation (tests/support/failing_allocation.h), which it can be told to watch.
#pragma once

#include <cstddef>

#include "platform/library_state.h"

namespace quillon::share_probe {

struct Access {
  state::LibraryState* library;
  // Asks observe(size) before every non-throwing allocation of the module (null: none).
  void (*observeAllocations)(void (*observe)(std::size_t size));
};

using AccessFunction = Access* (*)();
inline constexpr char AccessName[] = "QuillonShareProbeAccess";

}  // namespace quillon::share_probe
