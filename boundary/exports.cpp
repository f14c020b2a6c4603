#include "boundary/exports.h"

#include <new>

#include "boundary/process_state.h"
#include "collection/storage_item_vector.h"
#include "launch/launch_preparation.h"
#include "platform/text.h"
#include "share/share_sheet.h"
#include "share/share_walk.h"

namespace {

constexpr WCHAR EmptyText[] = QUILLON_WIDE("");

// A new buffer of exactly the text's length plus its terminator; null when memory runs out.
WCHAR* CopyText(PCWSTR text) noexcept {
  const UINT32 length = quillon::platform::TextLength(text);
  WCHAR* copy = new (std::nothrow) WCHAR[length + 1];
  if (copy != nullptr) std::char_traits<WCHAR>::copy(copy, text, length + 1);
  return copy;
}

// What one call makes before anything of the old state is touched; whatever is still
// held here when it goes out of scope was not committed.
struct NewShareState {
  WCHAR* pathList = nullptr;
  WCHAR* title = nullptr;
  WCHAR* description = nullptr;
  quillon::abi::IVector<quillon::abi::IStorageItem*>* items = nullptr;

  NewShareState() = default;
  NewShareState(const NewShareState&) = delete;
  NewShareState& operator=(const NewShareState&) = delete;
  ~NewShareState() {
    if (items != nullptr) items->Release();
    delete[] pathList;
    delete[] title;
    delete[] description;
  }

  bool Make(PCWSTR pathListText, PCWSTR titleText, PCWSTR descriptionText) noexcept {
    if (quillon::abi::Failed(quillon::collection::CreateStorageItemVector(&items))) return false;
    pathList = CopyText(pathListText);
    title = CopyText(titleText);
    description = CopyText(descriptionText);
    return pathList != nullptr && title != nullptr && description != nullptr;
  }
};

void Replace(WCHAR*& slot, WCHAR*& made) noexcept {
  delete[] slot;
  slot = made;
  made = nullptr;
}

}  // namespace

int QUILLON_STDCALL ShareThisList(HWND window, PCWSTR pathList, PCWSTR title, PCWSTR description) {
  quillon::state::OwnerWindow.store(window, std::memory_order_release);

  if (quillon::state::FirstShareCall) {
    if (quillon::share::BindShareSheet(window) == 0) return 0;
    quillon::state::FirstShareCall = false;
  }

  // A missing string is taken as empty text. Everything new is made first, so that running
  // out of memory leaves the collection and the three copies as they were.
  NewShareState made;
  if (!made.Make(pathList != nullptr ? pathList : EmptyText, title != nullptr ? title : EmptyText,
                 description != nullptr ? description : EmptyText)) {
    return 0;
  }

  // The new collection is stored before the old one is released; the share sheet's data
  // package may keep the old one alive.
  quillon::state::ShareItems.Attach(made.items);
  made.items = nullptr;
  Replace(quillon::state::PathListCopy, made.pathList);
  Replace(quillon::state::ShareTitle, made.title);
  Replace(quillon::state::ShareDescription, made.description);

  quillon::share::ResolveNextSharePath(0);
  return 1;
}

int QUILLON_STDCALL LaunchImageViewer(HWND window, PCWSTR filePath, PCWSTR filter) {
  quillon::state::OwnerWindow.store(window, std::memory_order_release);
  return quillon::launch::PrepareViewerLaunch(filePath, filter);
}
