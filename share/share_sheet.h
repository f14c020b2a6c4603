// Binding the share sheet to the host's window, and answering its data requests.
#pragma once

#include "platform/types.h"

namespace quillon::share {

// Obtains the factories the share pipeline needs and the share manager of the window, and
// attaches the data-request handler to it. 1 when bound, 0 otherwise.
int BindShareSheet(HWND window) noexcept;

}  // namespace quillon::share
