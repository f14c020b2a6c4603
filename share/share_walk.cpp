#include "share/share_walk.h"

namespace quillon::share {

// Not built yet: the walk comes next. Until then a share request collects nothing.
void ResolveNextSharePath(std::size_t) noexcept {}

}  // namespace quillon::share
