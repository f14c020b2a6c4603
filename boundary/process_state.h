// The teardown of the library's process-wide state. Each part declares and defines its own
// state and empties it (share/share_state.h, launch/launch_state.h,
// platform/library_state.h); this fixes the order in which the parts are torn down.
#pragma once

namespace quillon::state {

// Releases what the process-wide state holds, when the library is freed (not at a process
// exit, and never while an export runs).
void TearDown() noexcept;

}  // namespace quillon::state
