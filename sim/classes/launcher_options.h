// LauncherOptions, as the launcher reads them.
#pragma once

#include "platform/abi/launcher.h"
#include "sim/classes/reference.h"

namespace quillon::sim::classes {

// New launcher options with one reference, as their default interface.
abi::ILauncherOptions* NewLauncherOptions() noexcept;
// The neighbouring-files query the options carry, if any.
Ref<abi::IStorageFileQueryResult> NeighbouringFilesOf(abi::ILauncherOptions* options) noexcept;

}  // namespace quillon::sim::classes
