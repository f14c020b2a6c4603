// The share probe: the library module as shipped, with the state that a failed viewer
// launch changes in reach, and non-throwing allocation that can be made to fail.
#pragma once

#include <cstddef>

#include "boundary/process_state.h"

namespace quillon::share_probe {

struct Access {
  platform::SharedSlot<abi::IStorageFolderStatics>* folderStatics;
  // The occurrence-th non-throwing allocation of the module from now fails (0: none).
  void (*failAllocation)(unsigned occurrence);
  bool (*allocationFailed)();
  // Asks fails(size) on every non-throwing allocation of the module (null: none).
  void (*observeAllocations)(bool (*fails)(std::size_t size));
};

using AccessFunction = Access* (*)();
inline constexpr char AccessName[] = "QuillonShareProbeAccess";

}  // namespace quillon::share_probe
