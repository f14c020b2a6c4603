// The share walk: every entry of PathListCopy resolved into a storage item, one lookup at a
// time and in list order, then the share sheet shown for OwnerWindow.
#pragma once

#include <cstddef>

namespace quillon::share {

// One step of the walk from a position in PathListCopy (UTF-16 units from its start): reads
// the entry there and starts its lookup, or ends the walk.
void ResolveNextSharePath(std::size_t position) noexcept;

}  // namespace quillon::share
