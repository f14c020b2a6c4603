// The process-wide state of the share pipeline, between one ShareThisList and the next.
// Defined with the rest of the process-wide state in boundary/process_state.cpp.
#pragma once

#include <atomic>

#include "platform/abi/datatransfer.h"
#include "platform/library_state.h"
#include "platform/shared_holder.h"
#include "share/share_request.h"
#include "share/window_binding.h"

namespace quillon::state {

// Set until a share sheet binding has succeeded. A plain value, not torn down at unload.
extern std::atomic<bool> FirstShareCall;

// The DataTransferManager factory, set by the first binding; the walk shows the sheet
// through it.
extern platform::ProcessWideHolder<abi::IDataTransferManagerInterop> TransferManagerInterop;
// Each window's share manager with the data-request handler attached, until its sheet has
// asked for its data.
extern share::WindowBindings SheetBindings;
// The latest ShareThisList's copies, collection and walk; each call replaces it, and the
// walk it replaced stops at its next step.
extern platform::ProcessWideHolder<share::ShareRequest> LatestShare;

}  // namespace quillon::state
