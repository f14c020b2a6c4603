// The teardown of the library's process-wide state. Each part of the state is declared
// where it is read (share/share_state.h, launch/launch_state.h, platform/library_state.h)
// and defined in process_state.cpp.
#pragma once

#include "launch/launch_state.h"
#include "platform/library_state.h"
#include "share/share_state.h"

namespace quillon::state {

// Releases what the process-wide holders hold, when the library is freed (not at a process
// exit, and never while an export runs).
void TearDown() noexcept;

}  // namespace quillon::state
