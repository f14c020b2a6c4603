// The launch probe: the library module as shipped, with the launch's process-wide slots
// in reach; its non-throwing allocations are the simulated call LibraryAllocation
// (tests/support/failing_allocation.h).
#pragma once

#include "boundary/process_state.h"

namespace quillon::launch_probe {

struct Access {
  platform::SharedSlot<abi::IStorageFolderStatics>* folderStatics;
  platform::SharedSlot<abi::IStorageFileStatics>* fileStatics;
  platform::SharedSlot<abi::ILauncherStatics>* launcherStatics;
  platform::SharedSlot<abi::ILauncherOptions>* launchOptions;
  platform::SharedSlot<abi::IQueryOptions>* neighbourQueryOptions;
  platform::SharedSlot<abi::FileOperation>* pendingFileOperation;
};

using AccessFunction = Access* (*)();
inline constexpr char AccessName[] = "QuillonLaunchProbeAccess";

}  // namespace quillon::launch_probe
