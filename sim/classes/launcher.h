// The launcher: records each launch and completes it as the test chose.
#pragma once

#include "platform/abi/launcher.h"

namespace quillon::sim::classes {

// options is null for a launch without options.
HRESULT LaunchFile(const char* call, abi::IStorageFile* file, abi::ILauncherOptions* options,
                   abi::LaunchOperation** operation) noexcept;

}  // namespace quillon::sim::classes
