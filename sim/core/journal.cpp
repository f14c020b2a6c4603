// One ordered log of notable events, for asserting orders across the simulation.
#include <string>
#include <vector>

#include "sim/core/journal.h"
#include "sim/core/state.h"
#include "sim/core/state_table.h"

namespace quillon::sim {

namespace {

struct Events {
  std::vector<std::string> list;
};

}  // namespace

void Note(std::string_view what, std::string_view detail) noexcept {
  try {
    std::string event;
    event.reserve(what.size() + detail.size());
    event.append(what).append(detail);
    TableOf<Events>().With([&](Events& events) { events.list.push_back(std::move(event)); });
  } catch (...) {
    // Left out: a test that asserts the order sees it missing.
  }
}

std::vector<std::string> Journal() {
  return TableOf<Events>().With([](const Events& events) { return events.list; });
}

void ResetJournal() { TableOf<Events>().Reset(); }

}  // namespace quillon::sim
