// The whole process-wide state of the library: what the share pipeline and the viewer
// launch keep between calls (each declares its own part), and its teardown when the library
// is freed.
#pragma once

#include "launch/launch_state.h"
#include "platform/library_state.h"
#include "share/share_state.h"

namespace quillon::state {

// Releases what the process-wide slots hold, from the last defined back to the first, when
// the library is freed (not at a process exit, and never while an export runs).
void TearDown() noexcept;

}  // namespace quillon::state
