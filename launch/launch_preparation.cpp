#include "launch/launch_preparation.h"

namespace quillon::launch {

// Not built yet: the preparation comes with the viewer launch. Until then nothing is
// started, so LaunchImageViewer returns 0.
int PrepareViewerLaunch(PCWSTR, PCWSTR) noexcept { return 0; }

}  // namespace quillon::launch
