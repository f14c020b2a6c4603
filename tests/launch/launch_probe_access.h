// The launch probe: the library module as shipped, with the launch's process-wide slots
// in reach; its non-throwing allocations are the simulated call LibraryAllocation
// (tests/support/failing_allocation.h).
#pragma once

#include "boundary/process_state.h"

namespace quillon::launch_probe {

struct Access {
  platform::ProcessWideHolder<abi::IStorageFolderStatics>* folderStatics;
  platform::ProcessWideHolder<abi::IStorageFileStatics>* fileStatics;
  platform::ProcessWideHolder<abi::ILauncherStatics>* launcherStatics;
  platform::ProcessWideHolder<abi::ILauncherOptions>* launchOptions;
  platform::ProcessWideHolder<abi::IQueryOptions>* neighbourQueryOptions;
  platform::ProcessWideHolder<abi::FileOperation>* pendingFileOperation;
};

using AccessFunction = Access* (*)();
inline constexpr char AccessName[] = "QuillonLaunchProbeAccess";

}  // namespace quillon::launch_probe
