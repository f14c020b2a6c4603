// Constant-initialized and trivially destructible, as every process-wide variable: loading
// does no work and nothing is left for an exit-time destructor (the module has no C runtime
// to run one).
#include "share/share_state.h"

#include <type_traits>

namespace quillon::state {

constinit ShareState Share;

static_assert(std::is_trivially_destructible_v<ShareState>);

void ShareState::TearDown() noexcept {
  latestShare.Reset();
  sheetBindings.Clear();
  transferManagerInterop.Reset();
}

}  // namespace quillon::state
