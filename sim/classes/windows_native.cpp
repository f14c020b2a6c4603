// Natively the platform has no windows of its own: a window is a handle made for the
// calling thread, with a queue that the thread pumps. Any other handle value counts as a
// window of no thread until it is destroyed, as the tests' made-up handles are. A window's
// properties go with it; a destroyed handle value is no window until it is made again.
#include "sim/classes/windows.h"

#include "platform/runtime_api.h"
#include "sim/core/faults.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <shared_mutex>
#include <string>
#include <thread>

#include "sim/classes/apartments.h"
#include "sim/classes/classes_control.h"
#include "sim/classes/thread_rules.h"
#include "sim/core/state_table.h"

namespace quillon::sim::classes {

namespace {

struct WindowState {
  std::thread::id owner;
  DWORD ownerId = 0;
  std::deque<std::function<void()>> queue;
};

constexpr std::uintptr_t FirstHandle = 0x51D00000;

struct WindowTable {
  std::map<HWND, WindowState> windows;
  std::map<HWND, std::uint64_t> identities;
  std::vector<HWND> reused;           // handle values the next windows take, last first
  std::uintptr_t next = FirstHandle;  // a handle is never made twice unless reused
  std::uint64_t nextIdentity = 1;
};

StateTable<WindowTable>& Table() { return TableOf<WindowTable>(); }

// The windows' properties by handle value, for made windows and made-up handles alike:
// read side by side, as the system reads them, written one at a time.
struct Properties {
  std::shared_mutex lock;
  std::map<HWND, std::map<std::u16string, HANDLE, std::less<>>> byWindow;
};

Properties& TheProperties() {
  static Properties properties;
  return properties;
}

// A handle value the simulation made once, whose window is gone.
bool DestroyedHeld(const WindowTable& table, HWND window) {
  const auto value = reinterpret_cast<std::uintptr_t>(window);
  return value > FirstHandle && value <= table.next && table.windows.count(window) == 0;
}

bool Destroyed(HWND window) {
  return Table().With([&](const WindowTable& table) { return DestroyedHeld(table, window); });
}

}  // namespace

bool PostToWindow(HWND window, std::function<void()> work) {
  return Table().With([&](WindowTable& table) {
    const auto found = table.windows.find(window);
    if (found == table.windows.end()) return false;
    found->second.queue.push_back(std::move(work));
    return true;
  });
}

bool OnWindowThread(HWND window) {
  return Table().With([&](const WindowTable& table) {
    const auto found = table.windows.find(window);
    return found != table.windows.end() && found->second.owner == std::this_thread::get_id();
  });
}

// What waits in the queues is dropped outside the lock.
// What waits in the windows' queues is dropped, outside the lock; the windows stay, with
// their identities and properties, until they are destroyed.
void ResetWindows() {
  Table().Reset([](const WindowTable& old, WindowTable& fresh) {
    for (const auto& [window, state] : old.windows) {
      fresh.windows[window].owner = state.owner;
      fresh.windows[window].ownerId = state.ownerId;
    }
    fresh.identities = old.identities;
    fresh.next = old.next;
    fresh.nextIdentity = old.nextIdentity;
  });
}

std::uint64_t WindowIdentity(HWND window) {
  if (window == nullptr) return 0;
  return Table().With([&](WindowTable& table) -> std::uint64_t {
    if (DestroyedHeld(table, window)) return 0;
    std::uint64_t& identity = table.identities[window];
    if (identity == 0) identity = table.nextIdentity++;
    return identity;
  });
}

DWORD ThreadNumber() {
  static std::atomic<DWORD> next{0x1000};
  thread_local const DWORD number = next.fetch_add(4);
  return number;
}

}  // namespace quillon::sim::classes

namespace quillon::sim {

HWND CreateThreadWindow() {
  const DWORD ownerId = classes::ThreadNumber();
  return classes::Table().With([&](classes::WindowTable& table) {
    HWND window = nullptr;
    if (!table.reused.empty()) {
      window = table.reused.back();
      table.reused.pop_back();
    } else {
      window = reinterpret_cast<HWND>(table.next += 0x10);
    }
    classes::WindowState& state = table.windows[window];
    state.owner = std::this_thread::get_id();
    state.ownerId = ownerId;
    return window;
  });
}

void DestroyThreadWindow(HWND window) {
  // What waits in its queue is dropped outside the lock.
  std::deque<std::function<void()>> dropped;
  classes::Table().With([&](classes::WindowTable& table) {
    const auto found = table.windows.find(window);
    if (found != table.windows.end()) {
      dropped = std::move(found->second.queue);
      table.windows.erase(found);
    }
    table.identities.erase(window);
  });
  classes::Properties& properties = classes::TheProperties();
  std::unique_lock held(properties.lock);
  properties.byWindow.erase(window);
}

void ReuseWindowHandle(HWND window) {
  classes::Table().With([&](classes::WindowTable& table) { table.reused.push_back(window); });
}

bool PostToWindowThread(HWND window, std::function<void()> work) {
  return classes::PostToWindow(window, std::move(work));
}

std::size_t PumpMessages() {
  // One window message, then one call for the apartment, in turn, until both are empty:
  // neither starves the other.
  std::size_t run = 0;
  for (;;) {
    std::function<void()> work = classes::Table().With([](classes::WindowTable& table) -> std::function<void()> {
      for (auto& [window, state] : table.windows) {
        if (state.owner != std::this_thread::get_id() || state.queue.empty()) continue;
        std::function<void()> next = std::move(state.queue.front());
        state.queue.pop_front();
        return next;
      }
      return {};
    });
    const bool message = static_cast<bool>(work);
    if (message) {
      work();
      ++run;
    }
    const std::size_t calls = classes::RunApartmentQueue(1);
    run += calls;
    if (!message && calls == 0) return run;
  }
}

}  // namespace quillon::sim

extern "C" {

DWORD QUILLON_STDCALL GetCurrentThreadId() { return quillon::sim::classes::ThreadNumber(); }

DWORD QUILLON_STDCALL GetWindowThreadProcessId(HWND window, DWORD* processId) {
  if (processId != nullptr) *processId = 0;
  return quillon::sim::classes::Table().With([&](const quillon::sim::classes::WindowTable& table) -> DWORD {
    const auto found = table.windows.find(window);
    return found == table.windows.end() ? 0 : found->second.ownerId;
  });
}

BOOL QUILLON_STDCALL SetPropW(HWND window, LPCWSTR name, HANDLE data) {
  if (quillon::sim::TakeFault("SetPropW") || window == nullptr || name == nullptr) return FALSE;
  quillon::sim::classes::Properties& properties = quillon::sim::classes::TheProperties();
  if (quillon::sim::classes::Destroyed(window)) return FALSE;
  try {
    std::unique_lock held(properties.lock);
    properties.byWindow[window][std::u16string(name)] = data;
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

HANDLE QUILLON_STDCALL GetPropW(HWND window, LPCWSTR name) {
  if (window == nullptr || name == nullptr) return nullptr;
  quillon::sim::classes::Properties& properties = quillon::sim::classes::TheProperties();
  std::shared_lock held(properties.lock);
  const auto found = properties.byWindow.find(window);
  if (found == properties.byWindow.end()) return nullptr;
  const auto property = found->second.find(std::u16string_view(name));
  return property == found->second.end() ? nullptr : property->second;
}

HANDLE QUILLON_STDCALL RemovePropW(HWND window, LPCWSTR name) {
  if (window == nullptr || name == nullptr) return nullptr;
  quillon::sim::classes::Properties& properties = quillon::sim::classes::TheProperties();
  std::unique_lock held(properties.lock);
  const auto found = properties.byWindow.find(window);
  if (found == properties.byWindow.end()) return nullptr;
  const auto property = found->second.find(std::u16string_view(name));
  if (property == found->second.end()) return nullptr;
  const HANDLE data = property->second;
  found->second.erase(property);
  return data;
}

}  // extern "C"
