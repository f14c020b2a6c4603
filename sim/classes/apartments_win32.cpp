// Under Wine a thread is in its real apartment. A call for a single-threaded apartment
// waits in a queue of the provider's and a message to a message-only window of the
// provider's own on that thread, whose procedure runs the queue when the thread dispatches
// the message, whatever loop it pumps with. A thread that ended took its window along:
// its apartment is gone.
#include <windows.h>

#include <objbase.h>

#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "sim/classes/apartments.h"
#include "sim/classes/platform_stack.h"
#include "sim/classes/workers.h"
#include "sim/core/state_table.h"

namespace quillon::sim::classes {

namespace {

constexpr UINT RunQueueMessage = WM_APP + 0x51;
constexpr const wchar_t* WindowClassName = L"QuillonSimulatedApartment";

struct ApartmentQueue {
  HWND window = nullptr;
  std::deque<std::function<void()>> calls;
};

using Calls = std::deque<std::function<void()>>;

struct ApartmentQueues {
  std::map<DWORD, ApartmentQueue> byThread;
};

StateTable<ApartmentQueues>& Queues() { return TableOf<ApartmentQueues>(); }

LRESULT CALLBACK ApartmentWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == RunQueueMessage) {
    // One call per message, as each call came with a message of its own.
    RunApartmentQueueOf(GetCurrentThreadId(), 1);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ApartmentWindowProcedure), &module);
  return module;
}

bool RegisterWindowClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = ApartmentWindowProcedure;
  windowClass.hInstance = ThisModule();
  windowClass.lpszClassName = WindowClassName;
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool OwnWindow(HWND window, DWORD thread) {
  return window != nullptr && IsWindow(window) && GetWindowThreadProcessId(window, nullptr) == thread;
}

}  // namespace

bool InSingleThreadedApartment(std::uintptr_t* apartment) noexcept {
  *apartment = 0;
  APTTYPE type = APTTYPE_MTA;
  APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
  if (CoGetApartmentType(&type, &qualifier) != S_OK) return false;
  if (type != APTTYPE_STA && type != APTTYPE_MAINSTA) return false;
  *apartment = GetCurrentThreadId();
  return true;
}

void PrepareApartmentQueue(std::uintptr_t apartment) noexcept {
  static const bool registered = RegisterWindowClass();
  const auto thread = static_cast<DWORD>(apartment);
  const bool prepared = Queues().With([&](const ApartmentQueues& queues) {
    const auto found = queues.byThread.find(thread);
    return found != queues.byThread.end() && OwnWindow(found->second.window, thread);
  });
  if (prepared || !registered) return;
  const HWND window =
      CreateWindowExW(0, WindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ThisModule(), nullptr);
  if (window == nullptr) return;
  try {
    Queues().With([&](ApartmentQueues& queues) { queues.byThread[thread].window = window; });
  } catch (...) {
  }
}

bool PostToApartment(std::uintptr_t apartment, std::function<void()> call) noexcept {
  const auto thread = static_cast<DWORD>(apartment);
  Calls dropped;
  bool posted = false;
  Queues().With([&](ApartmentQueues& queues) {
    const auto found = queues.byThread.find(thread);
    if (found != queues.byThread.end()) {
      if (!OwnWindow(found->second.window, thread)) {
        // The thread ended: what waited for it goes with the call.
        dropped.swap(found->second.calls);
        queues.byThread.erase(found);
      } else {
        try {
          found->second.calls.push_back(std::move(call));
          posted = PostMessageW(found->second.window, RunQueueMessage, 0, 0) != FALSE;
          if (!posted) {
            dropped.push_back(std::move(found->second.calls.back()));
            found->second.calls.pop_back();
          }
        } catch (...) {
        }
      }
    }
  });
  if (posted) Nudge();
  return posted;  // call and dropped are released here, outside the lock
}

std::size_t RunApartmentQueueOf(std::uintptr_t apartment, std::size_t most) {
  const auto thread = static_cast<DWORD>(apartment);
  std::size_t run = 0;
  while (run < most) {
    std::function<void()> call = Queues().With([&](ApartmentQueues& queues) -> std::function<void()> {
      const auto found = queues.byThread.find(thread);
      if (found == queues.byThread.end() || found->second.calls.empty()) return {};
      std::function<void()> first = std::move(found->second.calls.front());
      found->second.calls.pop_front();
      return first;
    });
    if (!call) return run;
    RunOnPlatformStack(call);
    ++run;
  }
  return run;
}

// The apartments' windows stay; what waits in their queues is dropped outside the lock.
void DropApartmentQueues() {
  const std::vector<Calls> dropped = Queues().With([](ApartmentQueues& queues) {
    std::vector<Calls> taken;
    for (auto& [thread, queue] : queues.byThread) taken.push_back(std::exchange(queue.calls, {}));
    return taken;
  });
}

}  // namespace quillon::sim::classes
