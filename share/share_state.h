// The process-wide state of the share pipeline, between one ShareThisList and the next.
#pragma once

#include <atomic>

#include "platform/abi/datatransfer.h"
#include "platform/shared_holder.h"
#include "share/share_request.h"
#include "share/window_binding.h"

namespace quillon::state {

struct ShareState {
  // Set until a share sheet binding has succeeded. A plain value, not torn down at unload.
  std::atomic<bool> noBindingYet{true};
  // The DataTransferManager factory, set by the first binding; the walk shows the sheet
  // through it.
  platform::ProcessWideHolder<abi::IDataTransferManagerInterop> transferManagerInterop;
  // Each window's share manager with the data-request handler attached, until its sheet has
  // asked for its data.
  share::WindowBindings sheetBindings;
  // The latest ShareThisList's copies, collection and walk; each call replaces it, and the
  // walk it replaced stops at its next step.
  platform::ProcessWideHolder<share::ShareRequest> latestShare;

  // Releases what it holds, when the library is freed: the members from the last back to
  // the first.
  void TearDown() noexcept;
};

extern ShareState Share;

}  // namespace quillon::state
