// Faults by name and occurrence, and the count of every simulated call.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sim/core/call_names.h"
#include "sim/core/faults.h"
#include "sim/core/state.h"
#include "sim/core/state_table.h"

namespace quillon::sim {

namespace {

// Occurrences count from 1. With first = 2, the second call fails; with onward set, the third and
// later ones fail too.
struct ArmedFault {
  std::string name;
  unsigned first;
  bool onward;
  Fault fault;
};

struct ArmedAction {
  std::string name;
  unsigned occurrence;
  std::function<void()> action;
};

struct FaultTable {
  // std::less<> lets a string_view be looked up without building a string first.
  std::map<std::string, unsigned, std::less<>> calls;
  std::vector<ArmedFault> armed;
  std::vector<ArmedAction> actions;
  bool recordingOrder = false;
  std::vector<std::string> order;
};

StateTable<FaultTable>& Faults() { return TableOf<FaultTable>(); }

// The name is checked before the lock is taken, so a misspelt one ends the process with the table
// untouched.
void Arm(std::string_view name, unsigned occurrence, bool onward, HRESULT failure, FaultMode mode) {
  RequireCallName(name, "arming a fault");
  Faults().With([&](FaultTable& table) {
    table.armed.push_back({std::string(name), occurrence, onward, {failure, mode}});
  });
}

}  // namespace

void FailCall(std::string_view name, unsigned occurrence, HRESULT failure, FaultMode mode) {
  Arm(name, occurrence, false, failure, mode);
}

void FailCallsFrom(std::string_view name, unsigned occurrence, HRESULT failure, FaultMode mode) {
  Arm(name, occurrence, true, failure, mode);
}

unsigned CallCount(std::string_view name) {
  RequireCallName(name, "counting calls");
  return Faults().With([&](const FaultTable& table) {
    const auto found = table.calls.find(name);
    return found == table.calls.end() ? 0u : found->second;
  });
}

// Only the armed faults go; the counts stay. After three calls, a fault armed for occurrence 1 no
// longer matches, and the next call is number 4.
void ClearFaults(std::string_view name) {
  RequireCallName(name, "clearing faults");
  Faults().With([&](FaultTable& table) {
    std::erase_if(table.armed, [&](const ArmedFault& armed) { return armed.name == name; });
  });
}

// The action is kept until its call comes, so whatever it captures by reference must live until
// then or until the reset.
void DuringCall(std::string_view name, unsigned occurrence, std::function<void()> action) {
  Faults().With([&](FaultTable& table) {
    table.actions.push_back({std::string(name), occurrence, std::move(action)});
  });
}

// Counts the call, then picks its fault, then runs its action, so a call that is made to fail is
// counted too.
Fault TakeFault(std::string_view name) noexcept {
  // A call that is missing from the table could not be armed.
  if (!IsCallName(name, true)) RequireCallName(name, "a call");
  try {
    std::function<void()> action;
    Fault fault;
    Faults().With([&](FaultTable& table) {
      auto found = table.calls.find(name);
      if (found == table.calls.end()) found = table.calls.emplace(std::string(name), 0).first;
      const unsigned occurrence = ++found->second;
      if (table.recordingOrder) table.order.push_back(found->first);
      // The earliest armed match wins. It stays in the list, but a single fault cannot match
      // again, as the count only rises until the reset.
      for (const ArmedFault& armed : table.armed) {
        if (armed.name != name) continue;
        if (occurrence == armed.first || (armed.onward && occurrence > armed.first)) {
          fault = armed.fault;
          break;
        }
      }
      for (auto armed = table.actions.begin(); armed != table.actions.end(); ++armed) {
        if (armed->name != name || armed->occurrence != occurrence) continue;
        // Moved out and erased under the lock, so the action runs once even if it makes the same
        // call again.
        action = std::move(armed->action);
        table.actions.erase(armed);
        break;
      }
    });
    // Outside the lock: the action may call the platform, and so count calls, itself.
    if (action) action();
    return fault;
  } catch (...) {
    // Nothing may leave a noexcept function, so an exception from the table or the action becomes
    // a failure of the call itself.
    return {E_OUTOFMEMORY, FaultMode::AtOnce};
  }
}

void RecordCallOrder(bool on) {
  Faults().With([&](FaultTable& table) {
    table.recordingOrder = on;
    // Cleared when switched off as well, so CallOrder has to be read before recording stops.
    table.order.clear();
  });
}

std::vector<std::string> CallOrder() {
  return Faults().With([](const FaultTable& table) { return table.order; });
}

// Counts, faults, actions and the recorded order share one table and are reset together.
void ResetFaults() { Faults().Reset(); }

}  // namespace quillon::sim
