#include "sim/classes/live_objects.h"

#include <atomic>
#include <map>
#include <string>

#include "sim/classes/classes_control.h"
#include "sim/core/state_table.h"

namespace quillon::sim::classes {

namespace {

// What is alive, which no reset changes: the total, read without the lock, and the count
// by class.
std::atomic<std::size_t> total{0};

struct LiveTable {
  std::map<std::string, std::size_t, std::less<>> byClass;
};

StateTable<LiveTable>& Table() { return TableOf<LiveTable>(); }

}  // namespace

void NoteObjectCreated(const char* className) noexcept {
  total.fetch_add(1, std::memory_order_relaxed);
  try {
    Table().With([&](LiveTable& table) { ++table.byClass[className]; });
  } catch (...) {
    // The total still counts the object; only the listing by class misses it.
  }
}

void NoteObjectDestroyed(const char* className) noexcept {
  total.fetch_sub(1, std::memory_order_relaxed);
  Table().With([&](LiveTable& table) {
    const auto found = table.byClass.find(std::string_view(className));
    if (found == table.byClass.end()) return;
    if (--found->second == 0) table.byClass.erase(found);
  });
}

}  // namespace quillon::sim::classes

namespace quillon::sim {

std::size_t LiveObjects() { return classes::total.load(std::memory_order_relaxed); }

std::map<std::string, std::size_t> LiveObjectsByClass() {
  return classes::Table().With([](const classes::LiveTable& table) {
    return std::map<std::string, std::size_t>(table.byClass.begin(), table.byClass.end());
  });
}

std::string LiveObjectsListing() {
  std::string listed;
  for (const auto& [name, count] : LiveObjectsByClass()) listed += name + " x" + std::to_string(count) + "; ";
  return listed;
}

}  // namespace quillon::sim
