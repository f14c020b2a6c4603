/*
 * Stores the owner window before preparing the launch, so that failure handling started by it
 * finds this window.
 */
#include "launch/launch.h"

#include "launch/launch_preparation.h"
#include "platform/library_state.h"

namespace quillon::launch {

int LaunchViewer(HWND window, PCWSTR filePath, PCWSTR filter) noexcept {
  state::Library.ownerWindow.store(window, std::memory_order_release);
  return PrepareViewerLaunch(filePath, filter);
}

}  // namespace quillon::launch
