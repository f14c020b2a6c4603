#include "share/share_walk.h"

#include <cstring>

#include "platform/activation.h"
#include "platform/handler.h"
#include "platform/library_state.h"
#include "platform/runtime_api.h"
#include "share/path_list.h"
#include "share/share_request.h"
#include "share/share_sheet.h"
#include "share/share_state.h"

namespace quillon::share {

namespace {

// One step of the walk: reads the entry at the cursor and starts its lookup, or ends the
// walk. True when the step left the walk to this thread (a folder reused, or a completion
// that arrived inline).
bool ResolveNextSharePath(ShareRequest& share) noexcept;
// Starts the lookup of the current item in the cached folder; true as above.
bool StartShareItemLookup(ShareRequest& share) noexcept;
// Empties the folder cache.
void ResetFolderCache(ShareWalkState& walk) noexcept;
HRESULT OnShareFolderResolved(ShareRequest* share, abi::FolderOperation* operation, abi::AsyncStatus status) noexcept;
HRESULT OnShareItemResolved(ShareRequest* share, abi::ItemOperation* operation, abi::AsyncStatus status) noexcept;

// Runs the walk on this thread until a lookup is outstanding whose handler will continue
// it elsewhere, or until the walk is over. A superseded walk stops here without showing a
// sheet.
void RunWalk(ShareRequest& share) noexcept {
  ShareWalkState& walk = share.Walk();
  for (;;) {
    if (share.Superseded()) {
      ResetFolderCache(walk);
      walk.next = WalkStep::Over;
      return;
    }
    bool runOn = false;
    switch (walk.next) {
      case WalkStep::ReadEntry:
        runOn = ResolveNextSharePath(share);
        break;
      case WalkStep::LookUpItem:
        runOn = StartShareItemLookup(share);
        break;
      case WalkStep::Over:
        return;
    }
    if (!runOn) return;
  }
}

// Called by a handler once it has set the walk's next step: runs the walk on, unless the
// thread that set the handler is still inside put_Completed and will.
void ContinueWalk(ShareRequest& share) noexcept {
  HandlerSetting expected = HandlerSetting::Setting;
  std::atomic<HandlerSetting>& setting = share.Walk().handlerSetting;
  if (setting.compare_exchange_strong(expected, HandlerSetting::Inline, std::memory_order_acq_rel)) return;
  RunWalk(share);
}

// Sets handler as the operation's Completed handler, taking over its reference. True when
// its completion arrived before put_Completed returned, so that this thread runs on; false
// when the handler will run the walk on itself, or put_Completed failed (*set false).
template <class Operation, class Handler>
bool SetCompletedHandler(ShareRequest& share, Operation* operation, Handler* handler, bool* set) noexcept {
  std::atomic<HandlerSetting>& setting = share.Walk().handlerSetting;
  setting.store(HandlerSetting::Setting, std::memory_order_release);
  const HRESULT result = operation->put_Completed(handler);
  handler->Release();
  HandlerSetting state = HandlerSetting::Setting;
  if (setting.compare_exchange_strong(state, HandlerSetting::Idle, std::memory_order_acq_rel)) {
    *set = abi::Succeeded(result);
    return false;
  }
  setting.store(HandlerSetting::Idle, std::memory_order_relaxed);
  *set = true;
  return true;
}

bool SameText(PathText a, PathText b) noexcept {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(WCHAR)) == 0;
}

// A folder that could not be looked up ends the walk; the cache names the folder tried.
bool FolderLookupFailed(ShareWalkState& walk) noexcept {
  walk.cachedFolderPath = walk.currentFolderText;
  walk.cachedFolder.Reset();
  walk.next = WalkStep::Over;
  return false;
}

// The StorageFolder factory; obtained again when a failed viewer launch emptied it.
platform::InterfaceHolder<abi::IStorageFolderStatics> FolderFactory() noexcept {
  platform::InterfaceHolder<abi::IStorageFolderStatics> folders = state::Library.folderStatics.Get();
  if (folders) return folders;
  if (!platform::GetFactory(platform::StorageFolderClass, folders)) return folders;
  state::Library.folderStatics.CopyFrom(folders.Get());
  return folders;
}

bool StartFolderLookup(ShareRequest& share) noexcept {
  ShareWalkState& walk = share.Walk();
  const platform::InterfaceHolder<abi::IStorageFolderStatics> folders = FolderFactory();
  if (!folders) return FolderLookupFailed(walk);
  platform::InterfaceHolder<abi::FolderOperation> operation;
  if (platform::FailedOrNull(folders->GetFolderFromPathAsync(walk.currentFolderPath.Get(), operation.Put()),
                             operation)) {
    return FolderLookupFailed(walk);
  }
  auto* handler =
      platform::CreateBoundHandler<abi::IAsyncOperationCompletedHandler<abi::IStorageFolder*>, OnShareFolderResolved>(
          &share);
  if (handler == nullptr) return FolderLookupFailed(walk);
  bool set = false;
  const bool runOn = SetCompletedHandler(share, operation.Get(), handler, &set);
  return set ? runOn : FolderLookupFailed(walk);
}

// The end of the list: the sheet, when anything was collected.
void EndOfList(ShareRequest& share) noexcept {
  UINT32 size = 0;
  if (share.ShareItems() != nullptr) share.ShareItems()->get_Size(&size);
  if (size > 0) ShowSheetForOwner(share);
  ResetFolderCache(share.Walk());
}

void ResetFolderCache(ShareWalkState& walk) noexcept {
  walk.cachedFolder.Reset();
  walk.cachedFolderPath = {};
}

bool ResolveNextSharePath(ShareRequest& share) noexcept {
  ShareWalkState& walk = share.Walk();
  const PathRead read = ReadNextPath(share.PathListCopy(), walk.nextPathCursor);
  if (read.outcome == PathOutcome::ListEnd) {
    walk.next = WalkStep::Over;
    walk.currentItemName.Clear();
    walk.currentFolderPath.Clear();
    EndOfList(share);
    return false;
  }
  if (read.outcome == PathOutcome::MalformedEntry) {
    walk.next = WalkStep::Over;
    walk.currentItemName.Clear();
    walk.currentFolderPath.Clear();
    ResetFolderCache(walk);
    return false;
  }
  walk.currentItemName.Set(read.name.data(), static_cast<UINT32>(read.name.size()));
  walk.nextPathCursor = read.next;

  // Consecutive entries of one folder look it up once; the comparison is of code units, so
  // it is case-sensitive.
  if (walk.cachedFolder && SameText(read.folder, walk.cachedFolderPath)) {
    walk.next = WalkStep::LookUpItem;
    return true;
  }
  walk.currentFolderText = read.folder;
  walk.currentFolderPath.Set(read.folder.data(), static_cast<UINT32>(read.folder.size()));
  return StartFolderLookup(share);
}

bool StartShareItemLookup(ShareRequest& share) noexcept {
  ShareWalkState& walk = share.Walk();
  // Whatever happens, the entry after this one comes next; a lookup that cannot be
  // started skips the entry.
  walk.next = WalkStep::ReadEntry;
  platform::InterfaceHolder<abi::ItemOperation> operation;
  if (platform::FailedOrNull(walk.cachedFolder->GetItemAsync(walk.currentItemName.Get(), operation.Put()), operation)) {
    return true;
  }
  auto* handler =
      platform::CreateBoundHandler<abi::IAsyncOperationCompletedHandler<abi::IStorageItem*>, OnShareItemResolved>(
          &share);
  if (handler == nullptr) return true;
  bool set = false;
  const bool runOn = SetCompletedHandler(share, operation.Get(), handler, &set);
  return set ? runOn : true;
}

HRESULT OnShareFolderResolved(ShareRequest* share, abi::FolderOperation* operation, abi::AsyncStatus) noexcept {
  ShareWalkState& walk = share->Walk();
  walk.cachedFolderPath = walk.currentFolderText;
  const HRESULT result = operation->GetResults(walk.cachedFolder.Put());
  if (abi::Succeeded(result) && walk.cachedFolder) {
    walk.next = WalkStep::LookUpItem;
  } else {
    walk.cachedFolder.Reset();
    walk.next = WalkStep::Over;
  }
  ContinueWalk(*share);
  return S_OK;
}

HRESULT OnShareItemResolved(ShareRequest* share, abi::ItemOperation* operation, abi::AsyncStatus) noexcept {
  platform::InterfaceHolder<abi::IStorageItem> item;
  if (abi::Succeeded(operation->GetResults(item.Put())) && item && share->ShareItems() != nullptr) {
    share->ShareItems()->Append(item.Get());
  }
  share->Walk().next = WalkStep::ReadEntry;
  ContinueWalk(*share);
  return S_OK;
}

}  // namespace

void StartShare(ShareRequest* request) noexcept {
  // The walk's own reference, for as long as this thread runs it; taken before the share
  // is published, since a newer call on another thread may replace it at once.
  request->AddRef();
  ShareRequest* replaced = state::Share.latestShare.Swap(request);
  if (replaced != nullptr) {
    replaced->Supersede();
    replaced->Release();
  }
  RunWalk(*request);
  request->Release();
}

}  // namespace quillon::share
