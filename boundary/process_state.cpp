// Every process-wide variable with its value at load. Each one is constant-initialized, so
// loading does no work; static destruction tears the holders down in the reverse of their
// order here, from PendingFileOperation back to TransferManagerInterop.
#include "boundary/process_state.h"

namespace quillon::state {

constinit std::atomic<HWND> OwnerWindow{nullptr};
constinit std::atomic<bool> FirstShareCall{true};

constinit platform::SharedHolder<abi::IDataTransferManagerInterop> TransferManagerInterop;
constinit share::WindowBindings SheetBindings;
constinit platform::SharedHolder<share::ShareRequest> LatestShare;
constinit platform::SharedHolder<abi::IStorageFolderStatics> FolderStatics;
constinit platform::SharedHolder<abi::IStorageFileStatics> FileStatics;
constinit platform::SharedHolder<abi::ILauncherStatics> LauncherStatics;
constinit platform::SharedHolder<abi::ILauncherOptions> LaunchOptions;
constinit platform::SharedHolder<abi::IQueryOptions> NeighbourQueryOptions;
constinit platform::SharedHolder<abi::FileOperation> PendingFileOperation;

}  // namespace quillon::state
