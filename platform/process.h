// The process's fate as the library sees it: whether the process is terminating, and the
// two ways the library ends it itself. The entry hook notes the termination when the
// library is detached because the process ends: other threads are gone and the runtime may
// be torn down, so holders then let go of what they hold without calling into the platform.
#pragma once

#include "platform/types.h"

namespace quillon::platform {

void NoteProcessTermination() noexcept;
bool ProcessIsTerminating() noexcept;

// Ends the process at once, for a state the library cannot go on from (a count given up
// more often than taken).
[[noreturn]] void FailFast() noexcept;

// Raises the non-continuable structured exception that carries a failing result.
[[noreturn]] void RaiseFatal(HRESULT failure) noexcept;

}  // namespace quillon::platform
