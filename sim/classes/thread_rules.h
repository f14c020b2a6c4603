// The platform's documented thread rules, enforced only in strict mode: the launcher wants
// its launch calls on the UI thread of the owner window, and the share sheet's desktop
// interop wants ShowShareUIForWindow on the thread of the window it is given.
#pragma once

#include "platform/types.h"

namespace quillon::sim::classes {

// Whether the calling thread owns the window.
bool OnWindowThread(HWND window);

// S_OK, or E_ILLEGAL_METHOD_CALL for a launch called off the owner window's thread.
HRESULT LaunchThreadRule() noexcept;
// S_OK, or RPC_E_WRONG_THREAD for a share sheet shown off the window's thread.
HRESULT ShareSheetThreadRule(HWND window) noexcept;

void ResetThreadRules();

}  // namespace quillon::sim::classes
