#include "boundary/exports.h"

#include "boundary/process_state.h"
#include "launch/launch_preparation.h"
#include "share/share_request.h"
#include "share/share_sheet.h"
#include "share/share_walk.h"

namespace {

constexpr WCHAR EmptyText[] = QUILLON_WIDE("");

}  // namespace

int QUILLON_STDCALL ShareThisList(HWND window, PCWSTR pathList, PCWSTR title, PCWSTR description) {
  quillon::state::OwnerWindow.store(window, std::memory_order_release);

  if (quillon::state::FirstShareCall.load(std::memory_order_acquire)) {
    if (quillon::share::BindShareSheet(window) == 0) return 0;
    quillon::state::FirstShareCall.store(false, std::memory_order_release);
  }

  // A missing string is taken as empty text. The new copies and collection are made
  // before anything of the latest share is touched, so running out of memory leaves it
  // as it was; the share pipeline replaces it.
  quillon::share::ShareRequest* made = quillon::share::ShareRequest::Create(
      pathList != nullptr ? pathList : EmptyText, title != nullptr ? title : EmptyText,
      description != nullptr ? description : EmptyText);
  if (made == nullptr) return 0;
  quillon::share::StartShare(made);
  return 1;
}

int QUILLON_STDCALL LaunchImageViewer(HWND window, PCWSTR filePath, PCWSTR filter) {
  quillon::state::OwnerWindow.store(window, std::memory_order_release);
  return quillon::launch::PrepareViewerLaunch(filePath, filter);
}
