// The platform's documented thread rules, enforced only in strict mode: the launcher wants
// its launch calls on the UI thread of the owner window; the share manager of a window is
// not agile, so GetForWindow, add_DataRequested and ShowShareUIForWindow are made on the
// window's thread. A data request is then never raised inline on a worker: a sheet shown
// off the window's thread is refused before it raises anything.
#pragma once

#include "platform/types.h"

namespace quillon::sim::classes {

// Whether the calling thread owns the window.
bool OnWindowThread(HWND window);

// S_OK, or E_ILLEGAL_METHOD_CALL for a launch called off the owner window's thread.
HRESULT LaunchThreadRule() noexcept;
// S_OK, or RPC_E_WRONG_THREAD for a share sheet shown off the window's thread.
HRESULT ShareSheetThreadRule(HWND window) noexcept;
// S_OK, or RPC_E_WRONG_THREAD for the window's share manager reached off its thread by call.
HRESULT ManagerThreadRule(HWND window, const char* call) noexcept;

void ResetThreadRules();

}  // namespace quillon::sim::classes
