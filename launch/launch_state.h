// The viewer launch's process-wide holders: the latest preparation's objects. Each chain
// holds its own, so a call that replaces them (from any thread) never takes an object from
// a running chain.
#pragma once

#include "platform/abi/launcher.h"
#include "platform/abi/search.h"
#include "platform/abi/storage.h"
#include "platform/shared_holder.h"

namespace quillon::state {

struct LaunchState {
  platform::ProcessWideHolder<abi::IStorageFileStatics> fileStatics;
  platform::ProcessWideHolder<abi::ILauncherStatics> launcherStatics;
  platform::ProcessWideHolder<abi::ILauncherOptions> launchOptions;
  platform::ProcessWideHolder<abi::IQueryOptions> neighbourQueryOptions;
  platform::ProcessWideHolder<abi::FileOperation> pendingFileOperation;

  // Releases what it holds, when the library is freed: the members from the last back to
  // the first.
  void TearDown() noexcept;
};

extern LaunchState Launch;

}  // namespace quillon::state
