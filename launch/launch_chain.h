// The viewer launch chain: three completion handlers that run one after another, each
// attaching the next, until the file has been handed to its default application with the
// neighbouring-files query; every failure after the preparation reaches the host as
// LaunchFailureMessage.
#pragma once

#include "platform/abi/launcher.h"
#include "platform/counted.h"
#include "platform/interface_holder.h"

namespace quillon::launch {

// What one launch chain works with: the objects of its own preparation. The handlers hold
// the chain, so a later call that replaces the process-wide holders neither releases them
// nor changes what this chain launches. Set once when made; read-only afterwards but for
// the file lookup, which only the folder's handler takes, once.
class LaunchChain : public platform::Counted<LaunchChain> {
 public:
  // With a reference to each object; null when memory runs out.
  static LaunchChain* Create(abi::ILauncherStatics* launcher, abi::ILauncherOptions* options,
                             abi::IQueryOptions* queryOptions, abi::FileOperation* fileLookup) noexcept;
  abi::ILauncherStatics* Launcher() const noexcept { return launcher_.Get(); }
  abi::ILauncherOptions* Options() const noexcept { return options_.Get(); }
  abi::IQueryOptions* QueryOptions() const noexcept { return queryOptions_.Get(); }
  // The file lookup, handed over once to the folder's handler, which attaches the file's
  // handler to it. The chain keeps no reference after that: an operation may keep its
  // handler, and the handler the chain, until the operation goes.
  platform::InterfaceHolder<abi::FileOperation> TakeFileLookup() noexcept {
    return platform::InterfaceHolder<abi::FileOperation>(fileLookup_.Detach());
  }

 private:
  friend class platform::Counted<LaunchChain>;
  LaunchChain() noexcept = default;
  ~LaunchChain() = default;

  platform::InterfaceHolder<abi::ILauncherStatics> launcher_;
  platform::InterfaceHolder<abi::ILauncherOptions> options_;
  platform::InterfaceHolder<abi::IQueryOptions> queryOptions_;
  platform::InterfaceHolder<abi::FileOperation> fileLookup_;
};

using FolderResolvedHandler = abi::IAsyncOperationCompletedHandler<abi::IStorageFolder*>;
using FileResolvedHandler = abi::IAsyncOperationCompletedHandler<abi::IStorageFile*>;
using LaunchCompletedHandler = abi::IAsyncOperationCompletedHandler<abi::boolean>;

// The folder is resolved: put the neighbouring-files query on the chain's launch options,
// then attach OnLaunchFileResolved to the chain's file lookup.
HRESULT OnLaunchFolderResolved(LaunchChain* chain, abi::FolderOperation* operation, abi::AsyncStatus) noexcept;
// The file is resolved: launch it with the chain's options, or without when that is refused.
HRESULT OnLaunchFileResolved(LaunchChain* chain, abi::FileOperation* operation, abi::AsyncStatus) noexcept;
// The launch has ended: only a failing GetResults is reported, not the result false.
HRESULT OnLaunchCompleted(abi::LaunchOperation* operation, abi::AsyncStatus) noexcept;

// Posts LaunchFailureMessage to the owner window now, unless there is none.
void PostLaunchFailure() noexcept;

}  // namespace quillon::launch

extern template class quillon::platform::Counted<quillon::launch::LaunchChain>;
