// The check's window, made on its UI thread: a status line, the library's launch failure
// message counted, and a message loop that runs until something is done or time is up.
#pragma once

#include <windows.h>

#include <atomic>

namespace quillon::field_check {

HWND CreateCheckWindow(HINSTANCE instance);
void ShowStatus(HWND window, const wchar_t* text);

// How many QUILLON_LAUNCH_FAILURE_MESSAGE the window has received.
unsigned LaunchFailureMessages();

// Takes and dispatches the thread's messages until done is set or milliseconds have passed;
// whether done was set. A handler that sets done posts the window a message to end the wait.
bool PumpUntil(const std::atomic<bool>& done, DWORD milliseconds);
void PumpFor(DWORD milliseconds);

// Ends a PumpUntil of the window's thread at once: any thread may call it.
void WakeUp(HWND window);

}  // namespace quillon::field_check
