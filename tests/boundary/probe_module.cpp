// The probe's own part of the module: the state in reach, the doubles, and (linked in from
// tests/support) non-throwing allocation that can be made to fail. Everything else is the
// library's boundary as shipped.
#include <string>

#include "boundary/process_state.h"
#include "launch/launch_preparation.h"
#include "platform/export.h"
#include "share/share_sheet.h"
#include "share/share_walk.h"
#include "sim/control.h"
#include "tests/boundary/probe_access.h"
#include "tests/support/failing_allocation.h"

namespace {

int bindResult = 0;
int launchResult = 0;
boundary_probe::HandOver handOver;

}  // namespace

namespace share {

int BindShareSheet(HWND window) noexcept {
  handOver.bindWindow = window;
  handOver.ownerAtBind = state::OwnerWindow;
  sim::Note("bind");
  return bindResult;
}

void ResolveNextSharePath(std::size_t position) noexcept {
  sim::Note("walk from " + std::to_string(position) + " over " + sim::Utf8(state::PathListCopy));
}

}  // namespace share

namespace launch {

int PrepareViewerLaunch(PCWSTR filePath, PCWSTR filter) noexcept {
  handOver.launchFile = filePath;
  handOver.launchFilter = filter;
  handOver.ownerAtLaunch = state::OwnerWindow;
  sim::Note("prepare launch");
  return launchResult;
}

}  // namespace launch

extern "C" LIBRARY_EXPORT boundary_probe::Access* QuillonProbeAccess() {
  static boundary_probe::Access access{
      .ownerWindow = &state::OwnerWindow,
      .firstShareCall = &state::FirstShareCall,
      .pathListCopy = &state::PathListCopy,
      .shareTitle = &state::ShareTitle,
      .shareDescription = &state::ShareDescription,
      .nextPathCursor = &state::NextPathCursor,
      .cachedFolder = &*state::CachedFolder,
      .dataRequestedToken = &state::DataRequestedToken,
      .transferManagerInterop = &state::TransferManagerInterop,
      .transferManager = &state::TransferManager,
      .shareItems = &state::ShareItems,
      .folderStatics = &state::FolderStatics,
      .fileStatics = &state::FileStatics,
      .launcherStatics = &state::LauncherStatics,
      .launchOptions = &state::LaunchOptions,
      .neighbourQueryOptions = &state::NeighbourQueryOptions,
      .pendingFileOperation = &state::PendingFileOperation,
      .currentFolderPath = &state::CurrentFolderPath,
      .currentItemName = &state::CurrentItemName,
      .cachedFolderPath = &state::CachedFolderPath,
      .bindResult = &bindResult,
      .launchResult = &launchResult,
      .handOver = &handOver,
      .failAllocation = &test_support::FailAllocation,
      .allocationFailed = &test_support::AllocationFailed,
  };
  return &access;
}
