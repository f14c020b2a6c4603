// Whether the process is terminating. Set by the entry hook when the library is detached
// because the process ends: other threads are gone and the runtime may be torn down, so
// holders then let go of what they hold without calling into the platform.
#pragma once

#include "platform/types.h"

namespace quillon::platform {

void NoteProcessTermination() noexcept;
bool ProcessIsTerminating() noexcept;

[[noreturn]] void FailFast() noexcept;

// Raises the non-continuable structured exception that carries a failing result.
[[noreturn]] void RaiseFatal(HRESULT failure) noexcept;

}  // namespace quillon::platform
