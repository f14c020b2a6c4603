// The share pipeline's entry: what ShareThisList does.
#pragma once

#include "platform/types.h"

namespace quillon::share {

// Makes window the owner window, the one the sheet is shown for, and binds the share sheet to
// it unless a binding has succeeded before; then makes the latest share of copies of the
// three texts (a missing one is empty) and starts its walk. 0 when the binding fails or
// memory runs out before the walk starts; 1 once it has started.
int ShareList(HWND window, PCWSTR pathList, PCWSTR title, PCWSTR description) noexcept;

}  // namespace quillon::share
