// The launch probe: the library module as shipped, with the launch's process-wide slots
// in reach and its non-throwing allocation able to fail.
#pragma once

#include "boundary/process_state.h"

namespace quillon::launch_probe {

struct Access {
  platform::SharedHolder<abi::IStorageFolderStatics>* folderStatics;
  platform::SharedHolder<abi::IStorageFileStatics>* fileStatics;
  platform::SharedHolder<abi::ILauncherStatics>* launcherStatics;
  platform::SharedHolder<abi::ILauncherOptions>* launchOptions;
  platform::SharedHolder<abi::IQueryOptions>* neighbourQueryOptions;
  platform::SharedHolder<abi::FileOperation>* pendingFileOperation;

  // The occurrence-th non-throwing allocation of the module from now fails (0: none).
  void (*failAllocation)(unsigned occurrence);
  bool (*allocationFailed)();
};

using AccessFunction = Access* (*)();
inline constexpr char AccessName[] = "QuillonLaunchProbeAccess";

}  // namespace quillon::launch_probe
