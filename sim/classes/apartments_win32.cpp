// Under Wine a thread is in its real apartment. A call for a single-threaded apartment
// waits in a queue of the provider's and a message to a message-only window of the
// provider's own on that thread, whose procedure runs the queue when the thread dispatches
// the message, whatever loop it pumps with. A thread that ended took its window along:
// its apartment is gone.
#include <windows.h>

#include <objbase.h>

#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "sim/classes/apartments.h"
#include "sim/classes/workers.h"

namespace quillon::sim::classes {

namespace {

constexpr UINT RunQueueMessage = WM_APP + 0x51;
constexpr const wchar_t* WindowClassName = L"QuillonSimulatedApartment";

struct ApartmentQueue {
  HWND window = nullptr;
  std::deque<std::function<void()>> calls;
};

struct ApartmentQueues {
  std::mutex lock;
  std::map<DWORD, ApartmentQueue> byThread;
};

ApartmentQueues& Queues() {
  static ApartmentQueues* queues = new ApartmentQueues;
  return *queues;
}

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
  {
    ApartmentQueues& queues = Queues();
    std::lock_guard guard(queues.lock);
    const auto found = queues.byThread.find(thread);
    if (found != queues.byThread.end() && OwnWindow(found->second.window, thread)) return;
  }
  if (!registered) return;
  const HWND window =
      CreateWindowExW(0, WindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ThisModule(), nullptr);
  if (window == nullptr) return;
  ApartmentQueues& queues = Queues();
  std::lock_guard guard(queues.lock);
  try {
    queues.byThread[thread].window = window;
  } catch (...) {
  }
}

bool PostToApartment(std::uintptr_t apartment, std::function<void()> call) noexcept {
  const auto thread = static_cast<DWORD>(apartment);
  std::deque<std::function<void()>> dropped;
  bool posted = false;
  {
    ApartmentQueues& queues = Queues();
    std::lock_guard guard(queues.lock);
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
  }
  if (posted) Nudge();
  return posted;  // call and dropped are released here, outside the lock
}

std::size_t RunApartmentQueueOf(std::uintptr_t apartment, std::size_t most) {
  const auto thread = static_cast<DWORD>(apartment);
  std::size_t run = 0;
  while (run < most) {
    std::function<void()> call;
    {
      ApartmentQueues& queues = Queues();
      std::lock_guard guard(queues.lock);
      const auto found = queues.byThread.find(thread);
      if (found == queues.byThread.end() || found->second.calls.empty()) return run;
      call = std::move(found->second.calls.front());
      found->second.calls.pop_front();
    }
    call();
    ++run;
  }
  return run;
}

void DropApartmentQueues() {
  std::map<DWORD, std::deque<std::function<void()>>> dropped;
  ApartmentQueues& queues = Queues();
  {
    std::lock_guard guard(queues.lock);
    for (auto& [thread, queue] : queues.byThread) dropped[thread].swap(queue.calls);
  }
}

}  // namespace quillon::sim::classes
