// The whole process-wide state of the library. The share pipeline and the viewer launch
// keep everything between calls here; there is no per-call context. All of it is defined
// in process_state.cpp, where the order of definition fixes the order of teardown.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>

#include "platform/abi/datatransfer.h"
#include "platform/abi/launcher.h"
#include "platform/abi/search.h"
#include "platform/abi/storage.h"
#include "platform/interface_holder.h"
#include "platform/left_at_unload.h"
#include "platform/shared_holder.h"
#include "platform/strings.h"

namespace quillon::state {

// --- Plain values and owned text; none of them is torn down at unload ------------------

// The window last given to either export: the share sheet's owner and the target of the
// launch failure message.
extern std::atomic<HWND> OwnerWindow;
// Set until a share sheet binding has succeeded.
extern bool FirstShareCall;
// The library's copies of the last ShareThisList's strings, each freed only when the next
// call replaces it.
extern WCHAR* PathListCopy;
extern WCHAR* ShareTitle;
extern WCHAR* ShareDescription;
// Where the entry after the one being looked up begins, in PathListCopy.
extern std::optional<std::size_t> NextPathCursor;
// The folder of the walk's last successful folder lookup; the walk empties it at its end.
extern platform::LeftAtUnload<platform::InterfaceHolder<abi::IStorageFolder>> CachedFolder;
// The data-request handler is never detached; the token is only kept.
extern abi::EventRegistrationToken DataRequestedToken;

// --- Torn down at unload, in the reverse of this order ----------------------------------

extern platform::InterfaceHolder<abi::IDataTransferManagerInterop> TransferManagerInterop;
extern platform::InterfaceHolder<abi::IDataTransferManager> TransferManager;
extern platform::InterfaceHolder<abi::IVector<abi::IStorageItem*>> ShareItems;
// Shared by the share walk and the viewer launch, which may run on different threads.
extern platform::SharedHolder<abi::IStorageFolderStatics> FolderStatics;
extern platform::InterfaceHolder<abi::IStorageFileStatics> FileStatics;
extern platform::InterfaceHolder<abi::ILauncherStatics> LauncherStatics;
extern platform::InterfaceHolder<abi::ILauncherOptions> LaunchOptions;
extern platform::InterfaceHolder<abi::IQueryOptions> NeighbourQueryOptions;
extern platform::InterfaceHolder<abi::FileOperation> PendingFileOperation;
extern platform::StringHolder CurrentFolderPath;
extern platform::StringHolder CurrentItemName;
extern platform::StringHolder CachedFolderPath;

}  // namespace quillon::state
