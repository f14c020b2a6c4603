// The probe's own part of the module: the launch slots in reach. Everything else is the
// library as shipped.
#include "boundary/process_state.h"
#include "platform/export.h"
#include "tests/launch/launch_probe_access.h"

extern "C" QUILLON_EXPORT quillon::launch_probe::Access* QuillonLaunchProbeAccess() {
  static quillon::launch_probe::Access access{
      .folderStatics = &quillon::state::FolderStatics,
      .fileStatics = &quillon::state::FileStatics,
      .launcherStatics = &quillon::state::LauncherStatics,
      .launchOptions = &quillon::state::LaunchOptions,
      .neighbourQueryOptions = &quillon::state::NeighbourQueryOptions,
      .pendingFileOperation = &quillon::state::PendingFileOperation,
  };
  return &access;
}
