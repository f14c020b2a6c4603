// Constant-initialized and trivially destructible, as every process-wide variable: loading
// does no work and nothing is left for an exit-time destructor (the module has no C runtime
// to run one).
#include "launch/launch_state.h"

#include <type_traits>

namespace quillon::state {

constinit LaunchState Launch;

static_assert(std::is_trivially_destructible_v<LaunchState>);

void LaunchState::TearDown() noexcept {
  pendingFileOperation.Reset();
  neighbourQueryOptions.Reset();
  launchOptions.Reset();
  launcherStatics.Reset();
  fileStatics.Reset();
}

}  // namespace quillon::state
