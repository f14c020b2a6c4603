// Under Wine the windows are real: what the platform does later for a window waits behind a
// message in the queue of the window's thread, and a message hook on that thread runs it
// when the thread takes the message, whatever loop it pumps with.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "sim/classes/apartments.h"
#include "sim/classes/classes_control.h"
#include "sim/classes/platform_stack.h"
#include "sim/classes/thread_rules.h"
#include "sim/classes/windows.h"
#include "sim/core/state_table.h"

namespace quillon::sim::classes {

namespace {

struct Waiting {
  DWORD thread;
  std::function<void()> work;
};

struct WindowQueues {
  std::vector<Waiting> waiting;
  std::map<DWORD, HHOOK> hooks;
};

StateTable<WindowQueues>& Queues() { return TableOf<WindowQueues>(); }

UINT WorkMessage() {
  static const UINT message = RegisterWindowMessageW(L"QuillonSimulatedPlatformWork");
  return message;
}

// Runs, on this thread, everything waiting for it; the number run.
std::size_t RunWaiting() {
  std::size_t run = 0;
  for (;;) {
    std::function<void()> work = Queues().With([](WindowQueues& queues) -> std::function<void()> {
      for (auto entry = queues.waiting.begin(); entry != queues.waiting.end(); ++entry) {
        if (entry->thread != GetCurrentThreadId()) continue;
        std::function<void()> next = std::move(entry->work);
        queues.waiting.erase(entry);
        return next;
      }
      return {};
    });
    if (!work) return run;
    RunOnPlatformStack(work);
    ++run;
  }
}

// What the hook ran on this thread since its last PumpMessages.
thread_local std::size_t ranByHook = 0;

LRESULT CALLBACK TakeWork(int code, WPARAM removal, LPARAM argument) {
  auto* message = reinterpret_cast<MSG*>(argument);
  if (code == HC_ACTION && removal == PM_REMOVE && message->message == WorkMessage()) {
    message->message = WM_NULL;
    ranByHook += RunWaiting();
  }
  return CallNextHookEx(nullptr, code, removal, argument);
}

}  // namespace

bool OnWindowThread(HWND window) {
  return window != nullptr && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

bool PostToWindow(HWND window, std::function<void()> work) {
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (thread == 0 || WorkMessage() == 0) return false;
  const bool waiting = Queues().With([&](WindowQueues& queues) {
    if (queues.hooks.count(thread) == 0) {
      const HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, TakeWork, nullptr, thread);
      if (hook == nullptr) return false;
      queues.hooks[thread] = hook;
    }
    queues.waiting.push_back({thread, std::move(work)});
    return true;
  });
  return waiting && PostMessageW(window, WorkMessage(), 0, 0) != FALSE;
}

std::uint64_t WindowIdentity(HWND window) {
  // The window's own property, which goes with it: a later window with its handle has none.
  static constexpr const wchar_t* Name = L"QuillonSimulatedWindowIdentity";
  static std::atomic<std::uintptr_t> next{1};
  if (window == nullptr || !IsWindow(window)) return 0;
  if (const HANDLE known = GetPropW(window, Name)) return reinterpret_cast<std::uintptr_t>(known);
  const std::uintptr_t identity = next.fetch_add(1);
  if (!SetPropW(window, Name, reinterpret_cast<HANDLE>(identity))) return 0;
  return identity;
}

// What waits is dropped and the hooks taken out after the lock is released.
void ResetWindows() {
  const WindowQueues dropped = Queues().Reset();
  for (const auto& [thread, hook] : dropped.hooks) UnhookWindowsHookEx(hook);
}

}  // namespace quillon::sim::classes

namespace quillon::sim {

HWND CreateThreadWindow() {
  return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

void DestroyThreadWindow(HWND window) { DestroyWindow(window); }

bool PostToWindowThread(HWND window, std::function<void()> work) {
  return classes::PostToWindow(window, std::move(work));
}

std::size_t PumpMessages() {
  classes::ranByHook = 0;
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  return classes::ranByHook + classes::RunWaiting() + classes::RunApartmentQueue();
}

}  // namespace quillon::sim
