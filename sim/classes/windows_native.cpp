// Natively the platform has no windows of its own: a window is a handle made for the
// calling thread, with a queue that the thread pumps.
#include "sim/classes/windows.h"

#include <cstdint>
#include <deque>
#include <map>
#include <thread>

#include "sim/classes/apartments.h"
#include "sim/classes/classes_control.h"
#include "sim/classes/thread_rules.h"
#include "sim/core/state_table.h"

namespace quillon::sim::classes {

namespace {

struct WindowState {
  std::thread::id owner;
  std::deque<std::function<void()>> queue;
};

struct WindowTable {
  std::map<HWND, WindowState> windows;
  std::uintptr_t next = 0x51D00000;  // carried over a reset: a handle is never made twice
};

StateTable<WindowTable>& Table() { return TableOf<WindowTable>(); }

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
void ResetWindows() {
  Table().Reset([](const WindowTable& old, WindowTable& fresh) { fresh.next = old.next; });
}

}  // namespace quillon::sim::classes

namespace quillon::sim {

HWND CreateThreadWindow() {
  return classes::Table().With([](classes::WindowTable& table) {
    const HWND window = reinterpret_cast<HWND>(table.next += 0x10);
    table.windows[window].owner = std::this_thread::get_id();
    return window;
  });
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
