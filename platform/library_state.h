// The process-wide values that the share and the launch both read. Defined with the rest
// of the process-wide state in boundary/process_state.cpp.
#pragma once

#include <atomic>

#include "platform/abi/storage.h"
#include "platform/shared_holder.h"
#include "platform/types.h"

namespace quillon::state {

// The window last given to either export: the share sheet's owner and the target of the
// launch failure message. A plain value, not torn down at unload.
extern std::atomic<HWND> OwnerWindow;
// Shared by the share walk and the viewer launch, which may run on different threads.
extern platform::ProcessWideHolder<abi::IStorageFolderStatics> FolderStatics;

}  // namespace quillon::state
