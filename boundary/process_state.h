// The whole process-wide state of the library. The share pipeline and the viewer launch
// keep everything between calls here; there is no per-call context. All of it is defined
// in process_state.cpp. None of it has a destructor for the language to run at exit: the
// entry point tears it down (TearDown) when the library is freed.
#pragma once

#include <atomic>

#include "platform/abi/datatransfer.h"
#include "platform/abi/launcher.h"
#include "platform/abi/search.h"
#include "platform/abi/storage.h"
#include "platform/interface_holder.h"
#include "platform/shared_holder.h"
#include "platform/strings.h"
#include "share/share_request.h"
#include "share/window_binding.h"

namespace quillon::state {

// --- Plain values; none of them is torn down at unload ----------------------------------

// The window last given to either export: the share sheet's owner and the target of the
// launch failure message.
extern std::atomic<HWND> OwnerWindow;
// Set until a share sheet binding has succeeded.
extern std::atomic<bool> FirstShareCall;

// --- Torn down at unload, in the reverse of this order ----------------------------------

// The DataTransferManager factory, set by the first binding; the walk shows the sheet
// through it.
extern platform::SharedSlot<abi::IDataTransferManagerInterop> TransferManagerInterop;
// Each window's share manager with the data-request handler attached, for the life of the
// loaded library.
extern share::WindowBindings SheetBindings;
// The latest ShareThisList's copies, collection and walk; each call replaces it, and the
// walk it replaced stops at its next step.
extern platform::SharedSlot<share::ShareRequest> LatestShare;
// Shared by the share walk and the viewer launch, which may run on different threads.
extern platform::SharedSlot<abi::IStorageFolderStatics> FolderStatics;
// The launch's slots hold the latest preparation's objects; each chain holds its own, so
// a call that replaces them (from any thread) never takes an object from a running chain.
extern platform::SharedSlot<abi::IStorageFileStatics> FileStatics;
extern platform::SharedSlot<abi::ILauncherStatics> LauncherStatics;
extern platform::SharedSlot<abi::ILauncherOptions> LaunchOptions;
extern platform::SharedSlot<abi::IQueryOptions> NeighbourQueryOptions;
extern platform::SharedSlot<abi::FileOperation> PendingFileOperation;

// Releases what the slots above hold, from the last back to the first, when the library is
// freed (not at a process exit, and never while an export runs).
void TearDown() noexcept;

}  // namespace quillon::state
