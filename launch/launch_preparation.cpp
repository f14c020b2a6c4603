#include "launch/launch_preparation.h"

#include "launch/launch_chain.h"
#include "launch/launch_state.h"
#include "launch/launch_text.h"
#include "platform/activation.h"
#include "platform/handler.h"
#include "platform/library_state.h"
#include "platform/module_pin.h"
#include "platform/runtime_api.h"
#include "platform/strings.h"
#include "platform/text.h"

namespace quillon::launch {

namespace {

constexpr WCHAR FileNotFound[] = QUILLON_WIDE("File not found\n");

// A runtime string holding a copy of text.
bool SetText(platform::StringHolder& holder, TextView text) noexcept {
  return holder.Set(text.data(), static_cast<UINT32>(text.size()));
}

// The process-wide holder is emptied and its object released first, so that a failed
// request leaves it empty; the preparation keeps a reference of its own for the chain.
template <class Interface, std::size_t Size>
bool FillFactory(const WCHAR (&className)[Size], platform::ProcessWideHolder<Interface>& shared,
                 platform::InterfaceHolder<Interface>& own) noexcept {
  shared.Reset();
  if (!platform::GetFactory(className, own)) return false;
  shared.CopyFrom(own.Get());
  return true;
}

template <class Interface, std::size_t Size>
bool FillInstance(const WCHAR (&className)[Size], platform::ProcessWideHolder<Interface>& shared,
                  platform::InterfaceHolder<Interface>& own) noexcept {
  shared.Reset();
  if (!platform::ActivateInstance(className, own)) return false;
  shared.CopyFrom(own.Get());
  return true;
}

bool SetSearchFilter(abi::IQueryOptions* options, PCWSTR filter) noexcept {
  const NeighbourFilter composed = ComposeNeighbourFilter(filter);
  switch (composed.GetKind()) {
    case NeighbourFilter::Kind::None:
      return true;  // the query options keep their default filter
    case NeighbourFilter::Kind::OutOfMemory:
    case NeighbourFilter::Kind::TooLong:
      return false;
    case NeighbourFilter::Kind::Text:
      break;
  }
  // One copy of the filter at most: a composed filter is the library's own, and lies under
  // a string reference; a filter passed as it is becomes a runtime string.
  if (composed.Owned()) {
    const platform::StringReference text(composed.Text().data(), static_cast<UINT32>(composed.Text().size()));
    return abi::Succeeded(options->put_ApplicationSearchFilter(text.Get()));
  }
  platform::StringHolder text;
  if (!SetText(text, composed.Text())) return false;
  return abi::Succeeded(options->put_ApplicationSearchFilter(text.Get()));
}

}  // namespace

int PrepareViewerLaunch(PCWSTR filePath, PCWSTR filter) noexcept {
  if (filePath == nullptr) return 0;

  platform::InterfaceHolder<abi::IStorageFolderStatics> folders;
  if (!FillFactory(platform::StorageFolderClass, state::Library.folderStatics, folders)) return 0;

  if (GetFileAttributesW(filePath) == INVALID_FILE_ATTRIBUTES) {
    OutputDebugStringW(FileNotFound);
    return 0;
  }

  // Measured once, for the split and the file lookup.
  const std::optional<UINT32> pathLength = platform::TextLength(filePath);
  if (!pathLength) return 0;
  const TextView pathText(filePath, *pathLength);
  const std::optional<TextView> folderText = SplitLaunchPath(pathText);
  if (!folderText) return 0;

  platform::InterfaceHolder<abi::IStorageFileStatics> files;
  if (!FillFactory(platform::StorageFileClass, state::Launch.fileStatics, files)) return 0;
  platform::InterfaceHolder<abi::ILauncherStatics> launcher;
  if (!FillFactory(platform::LauncherClass, state::Launch.launcherStatics, launcher)) return 0;
  platform::InterfaceHolder<abi::ILauncherOptions> options;
  if (!FillInstance(platform::LauncherOptionsClass, state::Launch.launchOptions, options)) return 0;
  platform::InterfaceHolder<abi::IQueryOptions> queryOptions;
  if (!FillInstance(platform::QueryOptionsClass, state::Launch.neighbourQueryOptions, queryOptions)) return 0;

  // The neighbouring files are the folder's own, not those of its subfolders.
  if (abi::Failed(queryOptions->put_FolderDepth(abi::FolderDepth::Shallow))) return 0;
  if (!SetSearchFilter(queryOptions.Get(), filter)) return 0;

  platform::StringHolder path;
  platform::InterfaceHolder<abi::FolderOperation> folderLookup;
  if (!SetText(path, FolderLookupText(*folderText))) return 0;
  if (platform::FailedOrNull(folders->GetFolderFromPathAsync(path.Get(), folderLookup.Put()), folderLookup)) return 0;

  // From here a failure releases the folder lookup unobserved: it runs on and ends alone.
  state::Launch.pendingFileOperation.Reset();
  platform::InterfaceHolder<abi::FileOperation> fileLookup;
  if (!SetText(path, pathText)) return 0;
  if (platform::FailedOrNull(files->GetFileFromPathAsync(path.Get(), fileLookup.Put()), fileLookup)) return 0;
  state::Launch.pendingFileOperation.CopyFrom(fileLookup.Get());

  LaunchChain* chain = LaunchChain::Create(launcher.Get(), options.Get(), queryOptions.Get(), fileLookup.Get());
  if (chain == nullptr) return 0;
  FolderResolvedHandler* handler = platform::CreateBoundHandler<FolderResolvedHandler, OnLaunchFolderResolved>(chain);
  chain->Release();
  if (handler == nullptr) return 0;
  // The handler is code of this module that the platform will call: a host that frees the
  // library while the chain is pending must not unmap it.
  if (!platform::PinModule()) {
    handler->Release();
    return 0;
  }
  const HRESULT attached = folderLookup->put_Completed(handler);
  handler->Release();
  return abi::Succeeded(attached) ? 1 : 0;
}

}  // namespace quillon::launch
