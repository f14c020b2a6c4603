#include "sim/classes/live_objects.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "sim/classes/classes_control.h"

namespace quillon::sim::classes {

namespace {

struct LiveTable {
  std::mutex lock;
  std::map<std::string, std::size_t, std::less<>> byClass;
  std::atomic<std::size_t> total{0};
};

LiveTable& Table() {
  static LiveTable table;
  return table;
}

}  // namespace

void NoteObjectCreated(const char* className) noexcept {
  LiveTable& table = Table();
  table.total.fetch_add(1, std::memory_order_relaxed);
  try {
    std::lock_guard guard(table.lock);
    ++table.byClass[className];
  } catch (...) {
    // The total still counts the object; only the listing by class misses it.
  }
}

void NoteObjectDestroyed(const char* className) noexcept {
  LiveTable& table = Table();
  table.total.fetch_sub(1, std::memory_order_relaxed);
  std::lock_guard guard(table.lock);
  const auto found = table.byClass.find(std::string_view(className));
  if (found == table.byClass.end()) return;
  if (--found->second == 0) table.byClass.erase(found);
}

}  // namespace quillon::sim::classes

namespace quillon::sim {

std::size_t LiveObjects() { return classes::Table().total.load(std::memory_order_relaxed); }

std::map<std::string, std::size_t> LiveObjectsByClass() {
  classes::LiveTable& table = classes::Table();
  std::lock_guard guard(table.lock);
  return {table.byClass.begin(), table.byClass.end()};
}

std::string LiveObjectsListing() {
  std::string listed;
  for (const auto& [name, count] : LiveObjectsByClass()) listed += name + " x" + std::to_string(count) + "; ";
  return listed;
}

}  // namespace quillon::sim
