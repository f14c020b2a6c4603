// The launch probe: the library module as shipped, with the launch's process-wide state,
// and the folder factory it shares with the share, in reach; its non-throwing allocations are the simulated call
// LibraryAllocation (tests/support/failing_allocation.h).
#pragma once

#include "launch/launch_state.h"
#include "platform/library_state.h"

namespace quillon::launch_probe {

struct Access {
  state::LibraryState* library;
  state::LaunchState* launch;
};

using AccessFunction = Access* (*)();
inline constexpr char AccessName[] = "QuillonLaunchProbeAccess";

}  // namespace quillon::launch_probe
