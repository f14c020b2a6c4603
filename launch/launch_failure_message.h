// The message that tells the host a launch failed after LaunchImageViewer returned 1:
// WM_USER + 99, with wParam 0 and lParam 0, posted to the owner window. The public header names
// it QUILLON_LAUNCH_FAILURE_MESSAGE; the tests and the host program take it from here.
#pragma once

#include "platform/types.h"

namespace quillon::launch {

inline constexpr UINT LaunchFailureMessage = WM_USER + 99;

}  // namespace quillon::launch
