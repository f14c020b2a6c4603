// Constant-initialized and trivially destructible, as every process-wide variable: loading
// does no work and nothing is left for an exit-time destructor (the module has no C runtime
// to run one).
#include "platform/library_state.h"

#include <type_traits>

namespace quillon::state {

constinit LibraryState Library;

static_assert(std::is_trivially_destructible_v<LibraryState>);

void LibraryState::TearDown() noexcept { folderStatics.Reset(); }

}  // namespace quillon::state
