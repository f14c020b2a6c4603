// The boundary probe: a test build of the library module with the process-wide state in
// reach, and the share sheet binding, the share walk and the launch preparation replaced by
// doubles that record how the exports hand over to them.
#pragma once

#include <cstddef>
#include <optional>

#include "boundary/process_state.h"
#include "platform/abi/storage.h"

namespace quillon::boundary_probe {

// What the doubles saw at their last call.
struct HandOver {
  HWND bindWindow = nullptr;
  HWND ownerAtBind = nullptr;
  PCWSTR launchFile = nullptr;
  PCWSTR launchFilter = nullptr;
  HWND ownerAtLaunch = nullptr;
};

struct Access {
  std::atomic<HWND>* ownerWindow;
  bool* firstShareCall;
  WCHAR** pathListCopy;
  WCHAR** shareTitle;
  WCHAR** shareDescription;
  std::optional<std::size_t>* nextPathCursor;
  platform::InterfaceHolder<abi::IStorageFolder>* cachedFolder;
  abi::EventRegistrationToken* dataRequestedToken;

  platform::InterfaceHolder<abi::IDataTransferManagerInterop>* transferManagerInterop;
  platform::InterfaceHolder<abi::IDataTransferManager>* transferManager;
  platform::InterfaceHolder<abi::IVector<abi::IStorageItem*>>* shareItems;
  platform::SharedHolder<abi::IStorageFolderStatics>* folderStatics;
  platform::InterfaceHolder<abi::IStorageFileStatics>* fileStatics;
  platform::InterfaceHolder<abi::ILauncherStatics>* launcherStatics;
  platform::InterfaceHolder<abi::ILauncherOptions>* launchOptions;
  platform::InterfaceHolder<abi::IQueryOptions>* neighbourQueryOptions;
  platform::InterfaceHolder<abi::FileOperation>* pendingFileOperation;
  platform::StringHolder* currentFolderPath;
  platform::StringHolder* currentItemName;
  platform::StringHolder* cachedFolderPath;

  // What the binding and the launch preparation return.
  int* bindResult;
  int* launchResult;
  HandOver* handOver;

  // The library's pin of its own module, and a collection of the library to hand out.
  bool (*pinModule)();
  HRESULT (*createVector)(abi::IVector<abi::IStorageItem*>** vector);

  // The occurrence-th non-throwing allocation of the module from now fails (0: none).
  void (*failAllocation)(unsigned occurrence);
  bool (*allocationFailed)();
};

using AccessFunction = Access* (*)();
inline constexpr char AccessName[] = "QuillonProbeAccess";

}  // namespace quillon::boundary_probe
