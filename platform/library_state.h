// The process-wide values that the share and the launch both read.
#pragma once

#include <atomic>

#include "platform/abi/storage.h"
#include "platform/shared_holder.h"
#include "platform/types.h"

namespace quillon::state {

struct LibraryState {
  // The window last given to either export: the share sheet's owner and the target of the
  // launch failure message. A plain value, not torn down at unload.
  std::atomic<HWND> ownerWindow{nullptr};
  // Shared by the share walk and the viewer launch, which may run on different threads.
  platform::ProcessWideHolder<abi::IStorageFolderStatics> folderStatics;

  // Releases what it holds, when the library is freed.
  void TearDown() noexcept;
};

extern LibraryState Library;

}  // namespace quillon::state
