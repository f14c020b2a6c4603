// The viewer launch's process-wide holders: the latest preparation's objects. Each chain
// holds its own, so a call that replaces them (from any thread) never takes an object from
// a running chain.
// Defined with the rest of the process-wide state in boundary/process_state.cpp.
#pragma once

#include "platform/abi/launcher.h"
#include "platform/abi/search.h"
#include "platform/abi/storage.h"
#include "platform/library_state.h"
#include "platform/shared_holder.h"

namespace quillon::state {

extern platform::ProcessWideHolder<abi::IStorageFileStatics> FileStatics;
extern platform::ProcessWideHolder<abi::ILauncherStatics> LauncherStatics;
extern platform::ProcessWideHolder<abi::ILauncherOptions> LaunchOptions;
extern platform::ProcessWideHolder<abi::IQueryOptions> NeighbourQueryOptions;
extern platform::ProcessWideHolder<abi::FileOperation> PendingFileOperation;

}  // namespace quillon::state
