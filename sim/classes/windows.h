// The simulated platform's windows: each owned by the thread that made it, with a queue of
// what the platform does later on that thread.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/types.h"

namespace quillon::sim::classes {

// Queues work for the thread that owns window; false when no thread owns it.
bool PostToWindow(HWND window, std::function<void()> work);

void ResetWindows();

// A number that names the window at this handle for as long as it lives: a window made
// later with the same handle value gets another. 0 when the handle names no window.
std::uint64_t WindowIdentity(HWND window);

}  // namespace quillon::sim::classes
