#include "launch/launch_chain.h"

#include <new>

#include "launch/launch_failure_message.h"
#include "platform/handler.h"
#include "platform/library_state.h"
#include "platform/runtime_api.h"

namespace quillon::launch {

LaunchChain* LaunchChain::Create(abi::ILauncherStatics* launcher, abi::ILauncherOptions* options,
                                 abi::IQueryOptions* queryOptions, abi::FileOperation* fileLookup) noexcept {
  auto* chain = new (std::nothrow) LaunchChain();
  if (chain == nullptr) return nullptr;
  chain->launcher_.CopyFrom(launcher);
  chain->options_.CopyFrom(options);
  chain->queryOptions_.CopyFrom(queryOptions);
  chain->fileLookup_.CopyFrom(fileLookup);
  return chain;
}

void PostLaunchFailure() noexcept {
  const HWND window = state::Library.ownerWindow.load(std::memory_order_acquire);
  if (window != nullptr) PostMessageW(window, LaunchFailureMessage, 0, 0);
}

namespace {

// Puts the query over the folder's files on the launch options. Any failure here only
// means that the viewer gets no neighbouring files; nothing is reported.
void OfferNeighbours(const LaunchChain& chain, abi::IStorageFolderQueryOperations* folder) noexcept {
  platform::InterfaceHolder<abi::IStorageFileQueryResult> query;
  if (platform::FailedOrNull(folder->CreateFileQueryWithOptions(chain.QueryOptions(), query.Put()), query)) return;
  platform::InterfaceHolder<abi::ILauncherOptions2> options;
  static_cast<void>(chain.Options()->QueryInterface(abi::IidOf<abi::ILauncherOptions2>, options.PutVoid()));
  if (!options) return;
  static_cast<void>(options->put_NeighboringFilesQuery(query.Get()));
}

// Sets a new handler as operation's Completed handler, taking over its reference; false
// when the handler cannot be made or set, which ends the chain with nothing left to report
// it but the caller.
template <class Result, class Handler>
bool SetCompletedHandler(abi::IAsyncOperation<Result>* operation, Handler* handler) noexcept {
  if (handler == nullptr) return false;
  const HRESULT set = operation->put_Completed(handler);
  handler->Release();
  return abi::Succeeded(set);
}

}  // namespace

HRESULT OnLaunchFolderResolved(LaunchChain* chain, abi::FolderOperation* operation, abi::AsyncStatus) noexcept {
  platform::InterfaceHolder<abi::IStorageFolder> folder;
  if (platform::FailedOrNull(operation->GetResults(folder.Put()), folder)) {
    PostLaunchFailure();
    return S_OK;
  }
  platform::InterfaceHolder<abi::IStorageFolderQueryOperations> queries;
  static_cast<void>(folder.QueryTo(queries));
  if (!queries) {
    PostLaunchFailure();
    return S_OK;
  }
  OfferNeighbours(*chain, queries.Get());
  // Only now may the launch start: the query is on the options, or could not be put there.
  const platform::InterfaceHolder<abi::FileOperation> fileLookup = chain->TakeFileLookup();
  if (!fileLookup ||
      !SetCompletedHandler(fileLookup.Get(),
                           platform::CreateBoundHandler<FileResolvedHandler, OnLaunchFileResolved>(chain))) {
    PostLaunchFailure();
  }
  return S_OK;
}

HRESULT OnLaunchFileResolved(LaunchChain* chain, abi::FileOperation* operation, abi::AsyncStatus) noexcept {
  platform::InterfaceHolder<abi::IStorageFile> file;
  if (platform::FailedOrNull(operation->GetResults(file.Put()), file)) {
    PostLaunchFailure();
    return S_OK;
  }
  platform::InterfaceHolder<abi::LaunchOperation> launch;
  if (platform::FailedOrNull(chain->Launcher()->LaunchFileWithOptionsAsync(file.Get(), chain->Options(), launch.Put()),
                             launch)) {
    // Without options the viewer gets no neighbouring files, but the file still opens.
    if (platform::FailedOrNull(chain->Launcher()->LaunchFileAsync(file.Get(), launch.Put()), launch)) {
      PostLaunchFailure();
      return S_OK;
    }
  }
  if (!SetCompletedHandler(launch.Get(), platform::CreateHandler<LaunchCompletedHandler, OnLaunchCompleted>())) {
    PostLaunchFailure();
  }
  return S_OK;
}

HRESULT OnLaunchCompleted(abi::LaunchOperation* operation, abi::AsyncStatus) noexcept {
  abi::boolean launched = 0;
  if (abi::Failed(operation->GetResults(&launched))) PostLaunchFailure();
  return S_OK;
}

}  // namespace quillon::launch

template class quillon::platform::Counted<quillon::launch::LaunchChain>;
