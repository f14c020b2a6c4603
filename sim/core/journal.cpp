// One ordered log of notable events, for asserting orders across the simulation.
#include <mutex>
#include <string>
#include <vector>

#include "sim/core/journal.h"
#include "sim/core/state.h"

namespace quillon::sim {

namespace {

struct JournalStore {
  std::mutex lock;
  std::vector<std::string> events;
};

JournalStore& Store() {
  static JournalStore store;
  return store;
}

}  // namespace

void Note(std::string_view what, std::string_view detail) noexcept {
  try {
    std::string event;
    event.reserve(what.size() + detail.size());
    event.append(what).append(detail);
    JournalStore& store = Store();
    std::lock_guard guard(store.lock);
    store.events.push_back(std::move(event));
  } catch (...) {
    // Left out: a test that asserts the order sees it missing.
  }
}

std::vector<std::string> Journal() {
  JournalStore& store = Store();
  std::lock_guard guard(store.lock);
  return store.events;
}

void ResetJournal() {
  JournalStore& store = Store();
  std::lock_guard guard(store.lock);
  store.events.clear();
}

}  // namespace quillon::sim
