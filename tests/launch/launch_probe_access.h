// The launch probe: the library module as shipped, with the launch's process-wide slots
// in reach and its non-throwing allocation able to fail.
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

  // The occurrence-th non-throwing allocation of the module from now fails (0: none).
  void (*failAllocation)(unsigned occurrence);
  bool (*allocationFailed)();
};

using AccessFunction = Access* (*)();
inline constexpr char AccessName[] = "QuillonLaunchProbeAccess";

}  // namespace quillon::launch_probe
