// Every process-wide variable with its value at load. Each one is constant-initialized, so
// loading does no work; static destruction tears the holders down in the reverse of their
// order here, from CachedFolderPath back to TransferManagerInterop.
#include "boundary/process_state.h"

namespace quillon::state {

constinit std::atomic<HWND> OwnerWindow{nullptr};
bool FirstShareCall = true;
WCHAR* PathListCopy = nullptr;
WCHAR* ShareTitle = nullptr;
WCHAR* ShareDescription = nullptr;
std::optional<std::size_t> NextPathCursor;
constinit platform::LeftAtUnload<platform::InterfaceHolder<abi::IStorageFolder>> CachedFolder;
abi::EventRegistrationToken DataRequestedToken{};

constinit platform::InterfaceHolder<abi::IDataTransferManagerInterop> TransferManagerInterop;
constinit platform::InterfaceHolder<abi::IDataTransferManager> TransferManager;
constinit platform::InterfaceHolder<abi::IVector<abi::IStorageItem*>> ShareItems;
constinit platform::SharedHolder<abi::IStorageFolderStatics> FolderStatics;
constinit platform::InterfaceHolder<abi::IStorageFileStatics> FileStatics;
constinit platform::InterfaceHolder<abi::ILauncherStatics> LauncherStatics;
constinit platform::InterfaceHolder<abi::ILauncherOptions> LaunchOptions;
constinit platform::InterfaceHolder<abi::IQueryOptions> NeighbourQueryOptions;
constinit platform::InterfaceHolder<abi::FileOperation> PendingFileOperation;
constinit platform::StringHolder CurrentFolderPath;
constinit platform::StringHolder CurrentItemName;
constinit platform::StringHolder CachedFolderPath;

}  // namespace quillon::state
