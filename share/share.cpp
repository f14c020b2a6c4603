#include "share/share.h"

#include "platform/library_state.h"
#include "share/share_request.h"
#include "share/share_sheet.h"
#include "share/share_state.h"
#include "share/share_walk.h"

namespace quillon::share {

namespace {

constexpr WCHAR EmptyText[] = QUILLON_WIDE("");

}  // namespace

int ShareList(HWND window, PCWSTR pathList, PCWSTR title, PCWSTR description) noexcept {
  state::Library.ownerWindow.store(window, std::memory_order_release);

  if (state::Share.noBindingYet.load(std::memory_order_acquire)) {
    if (BindShareSheet(window) == 0) return 0;
    state::Share.noBindingYet.store(false, std::memory_order_release);
  }

  // The new copies and collection are made before anything of the latest share is touched,
  // so running out of memory leaves it as it was; the walk's start replaces it.
  ShareRequest* made =
      ShareRequest::Create(pathList != nullptr ? pathList : EmptyText, title != nullptr ? title : EmptyText,
                           description != nullptr ? description : EmptyText);
  if (made == nullptr) return 0;
  StartShare(made);
  return 1;
}

}  // namespace quillon::share
