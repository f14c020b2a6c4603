// Binding the share sheet to the host's windows, and showing it.
#pragma once

#include "platform/abi/datatransfer.h"
#include "share/share_request.h"
#include "share/window_binding.h"

namespace quillon::share {

// The first binding: obtains the StorageFolder and DataTransferManager factories and
// binds the window's share manager. 1 when bound; 0, leaving no half-made binding, when
// any step fails (the StorageFolder factory obtained stays, for the walk and the launch).
int BindShareSheet(HWND window) noexcept;

// Registers the data-request handler once with the manager of window, pinning the module
// first. True when the window is bound, now or before.
bool BindWindow(abi::IDataTransferManagerInterop* interop, HWND window) noexcept;

// Shows the sheet of share for the owner window, binding that window first if it is new.
void ShowSheetForOwner(ShareRequest& share) noexcept;

}  // namespace quillon::share
