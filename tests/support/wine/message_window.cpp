/*
 * Collects the messages posted to a message-only window before its window procedure sees them.
 * WaitFor repeats Pump and sleeps in between. Both belong on the thread that made the window,
 * because PeekMessageW reads only the calling thread's queue.
 */
#include "tests/support/wine/message_window.h"

namespace quillon::wine_tier {

namespace {

constexpr const wchar_t* ClassName = L"QuillonTestHostWindow";

bool RegisterWindowClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = ClassName;
  // An earlier registration in this process leaves the class usable, so that error counts as
  // success.
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

MessageWindow::MessageWindow() {
  // Registration is tried once per process; if it fails, every window's handle stays null and Pump
  // returns nothing.
  static const bool registered = RegisterWindowClass();
  if (!registered) return;
  window_ =
      CreateWindowExW(0, ClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
}

MessageWindow::~MessageWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

std::vector<ReceivedMessage> MessageWindow::Pump() {
  std::vector<ReceivedMessage> received;
  MSG message{};
  while (window_ != nullptr && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.hwnd == window_) {
      received.push_back({message.message, message.wParam, message.lParam});
    } else {
      DispatchMessageW(&message);
    }
  }
  return received;
}

std::vector<ReceivedMessage> MessageWindow::WaitFor(std::size_t count, DWORD milliseconds) {
  std::vector<ReceivedMessage> received = Pump();
  const ULONGLONG end = GetTickCount64() + milliseconds;
  while (received.size() < count) {
    const ULONGLONG now = GetTickCount64();
    if (now >= end) break;
    // With no handles to wait on, a newly posted message or the time left ends the sleep: end 500
    // and now 480 give at most 20 ms.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_POSTMESSAGE);
    for (const ReceivedMessage& message : Pump()) received.push_back(message);
  }
  return received;
}

}  // namespace quillon::wine_tier
