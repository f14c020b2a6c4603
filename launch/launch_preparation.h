// The viewer launch preparation: the platform objects, the existence check, the
// neighbouring-files query, and the folder and file lookups started side by side.
#pragma once

#include "platform/types.h"

namespace quillon::launch {

// 1 when both lookups were started and the chain's first handler attached; 0 when nothing
// was started that will report back.
int PrepareViewerLaunch(PCWSTR filePath, PCWSTR filter) noexcept;

}  // namespace quillon::launch
