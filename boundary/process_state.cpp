// Every process-wide variable with its value at load. Each one is constant-initialized and
// trivially destructible, so loading does no work and nothing is left for an exit-time
// destructor (the module has no C runtime to run one); TearDown empties the holders.
#include "boundary/process_state.h"

#include <type_traits>

namespace quillon::state {

constinit std::atomic<HWND> OwnerWindow{nullptr};
constinit std::atomic<bool> FirstShareCall{true};

// The order of these fixes the teardown order at unload, which must stay as it is:
// TearDown releases them from the last back to the first. Keep the two lists in step.

constinit platform::ProcessWideHolder<abi::IDataTransferManagerInterop> TransferManagerInterop;
constinit share::WindowBindings SheetBindings;
constinit platform::ProcessWideHolder<share::ShareRequest> LatestShare;
constinit platform::ProcessWideHolder<abi::IStorageFolderStatics> FolderStatics;
constinit platform::ProcessWideHolder<abi::IStorageFileStatics> FileStatics;
constinit platform::ProcessWideHolder<abi::ILauncherStatics> LauncherStatics;
constinit platform::ProcessWideHolder<abi::ILauncherOptions> LaunchOptions;
constinit platform::ProcessWideHolder<abi::IQueryOptions> NeighbourQueryOptions;
constinit platform::ProcessWideHolder<abi::FileOperation> PendingFileOperation;

static_assert(std::is_trivially_destructible_v<platform::ProcessWideHolder<abi::IUnknown>> &&
              std::is_trivially_destructible_v<share::WindowBindings>);

void TearDown() noexcept {
  PendingFileOperation.Reset();
  NeighbourQueryOptions.Reset();
  LaunchOptions.Reset();
  LauncherStatics.Reset();
  FileStatics.Reset();
  FolderStatics.Reset();
  LatestShare.Reset();
  SheetBindings.Clear();
  TransferManagerInterop.Reset();
}

}  // namespace quillon::state
