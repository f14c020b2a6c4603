// The viewer launch's entry: what LaunchImageViewer does.
#pragma once

#include "platform/types.h"

namespace quillon::launch {

// Makes window the owner window, the target of a later failure's message, then prepares the
// launch of filePath (PrepareViewerLaunch): 1 when it was started, 0 when nothing was.
int LaunchViewer(HWND window, PCWSTR filePath, PCWSTR filter) noexcept;

}  // namespace quillon::launch
