#include "field_check/check_window.h"

#include <quillon.h>

#include "field_check/arrival.h"

namespace quillon::field_check {

namespace {

constexpr const wchar_t* WindowClass = L"QuillonCheckWindow";
constexpr int StatusControl = 1;
unsigned launchFailureMessages = 0;

LRESULT CALLBACK CheckWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case QUILLON_LAUNCH_FAILURE_MESSAGE:
      ++launchFailureMessages;
      return 0;
    case WM_CLOSE:
      // The window lives until the check has written its report, which bounds the wait.
      return 0;
    case WM_SIZE:
      MoveWindow(GetDlgItem(window, StatusControl), 12, 12, LOWORD(lParam) - 24, HIWORD(lParam) - 24, TRUE);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

HWND CreateCheckWindow(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = CheckWindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = WindowClass;
  if (RegisterClassExW(&windowClass) == 0) return nullptr;
  const HWND window = CreateWindowExW(0, WindowClass, L"Quillon check", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                      CW_USEDEFAULT, 560, 200, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return nullptr;
  CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 12, 12, 520, 140, window,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(StatusControl)), instance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  return window;
}

void ShowStatus(HWND window, const wchar_t* text) { SetDlgItemTextW(window, StatusControl, text); }

unsigned LaunchFailureMessages() { return launchFailureMessages; }

bool PumpUntil(const std::atomic<bool>& done, DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (;;) {
    MSG message;
    while (!done.load() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      const Dispatching dispatching;
      DispatchMessageW(&message);
    }
    if (done.load()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    // A short wait: a handler on another thread may set done without a message.
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now < 50 ? end - now : 50), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}

void PumpFor(DWORD milliseconds) {
  const std::atomic<bool> never{false};
  PumpUntil(never, milliseconds);
}

void WakeUp(HWND window) { PostMessageW(window, WM_NULL, 0, 0); }

}  // namespace quillon::field_check
