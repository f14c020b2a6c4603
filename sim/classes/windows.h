// The simulated platform's windows: each owned by the thread that made it, with a queue of
// what the platform does later on that thread.
#pragma once

#include <functional>

#include "platform/types.h"

namespace quillon::sim::classes {

// Queues work for the thread that owns window; false when no thread owns it.
bool PostToWindow(HWND window, std::function<void()> work);

void ResetWindows();

}  // namespace quillon::sim::classes
