#include "sim/classes/completion_plans.h"

#include <map>
#include <mutex>
#include <vector>

#include "sim/classes/apartments.h"
#include "sim/classes/workers.h"
#include "sim/core/call_names.h"

namespace quillon::sim::classes {

namespace {

struct ArmedPlan {
  std::string call;
  unsigned first;
  bool onward;
  CompletionPlan plan;
};

struct Held {
  unsigned id;
  std::string call;
  std::function<void()> complete;
};

struct PlanTable {
  std::mutex lock;
  CompletionPlan fallback;
  std::vector<ArmedPlan> armed;
  std::map<std::string, unsigned, std::less<>> calls;
  std::vector<Held> held;
  unsigned nextHeld = 1;
};

PlanTable& Table() {
  static PlanTable table;
  return table;
}

void Arm(std::string_view call, unsigned occurrence, bool onward, CompletionPlan plan) {
  RequireCallName(call, "a completion plan");
  PlanTable& table = Table();
  std::lock_guard guard(table.lock);
  table.armed.push_back({std::string(call), occurrence, onward, plan});
}

// The held operation with the id, taken out of the table; nothing when none is held.
std::function<void()> TakeHeld(unsigned id) {
  PlanTable& table = Table();
  std::lock_guard guard(table.lock);
  for (auto entry = table.held.begin(); entry != table.held.end(); ++entry) {
    if (entry->id != id) continue;
    std::function<void()> complete = std::move(entry->complete);
    table.held.erase(entry);
    return complete;
  }
  return {};
}

}  // namespace

CompletionPlan TakePlan(std::string_view call, const Fault& fault) {
  PlanTable& table = Table();
  CompletionPlan plan;
  {
    std::lock_guard guard(table.lock);
    auto counted = table.calls.find(call);
    if (counted == table.calls.end()) counted = table.calls.emplace(std::string(call), 0).first;
    const unsigned occurrence = ++counted->second;
    plan = table.fallback;
    for (const ArmedPlan& armed : table.armed) {
      if (armed.call != call) continue;
      if (occurrence == armed.first || (armed.onward && occurrence > armed.first)) {
        plan = armed.plan;
        break;
      }
    }
  }
  if (fault && fault.mode == FaultMode::ThroughOperation) {
    plan.failure = fault.failure;
    plan.cancel = false;
  }
  return plan;
}

void HoldOperation(std::string call, std::function<void()> complete) noexcept {
  PlanTable& table = Table();
  std::lock_guard guard(table.lock);
  try {
    table.held.push_back({table.nextHeld++, std::move(call), std::move(complete)});
  } catch (...) {
    // Not held: the operation stays running until it is released.
  }
}

void ResetCompletionPlans() {
  std::vector<Held> dropped;
  {
    PlanTable& table = Table();
    std::lock_guard guard(table.lock);
    table.fallback = {};
    table.armed.clear();
    table.calls.clear();
    dropped.swap(table.held);
    table.nextHeld = 1;
  }
  // Dropped outside the lock: releasing an operation may release a handler.
}

}  // namespace quillon::sim::classes

namespace quillon::sim {

void SetDefaultCompletion(CompletionPlan plan) {
  classes::PlanTable& table = classes::Table();
  std::lock_guard guard(table.lock);
  table.fallback = plan;
}

void PlanCompletion(std::string_view call, unsigned occurrence, CompletionPlan plan) {
  classes::Arm(call, occurrence, false, plan);
}

void PlanCompletionsFrom(std::string_view call, unsigned occurrence, CompletionPlan plan) {
  classes::Arm(call, occurrence, true, plan);
}

void PlanNextCompletion(std::string_view call, CompletionPlan plan) {
  RequireCallName(call, "a completion plan");
  classes::PlanTable& table = classes::Table();
  std::lock_guard guard(table.lock);
  const auto counted = table.calls.find(call);
  const unsigned next = (counted == table.calls.end() ? 0 : counted->second) + 1;
  table.armed.insert(table.armed.begin(), {std::string(call), next, false, plan});
}

std::vector<HeldOperation> HeldOperations() {
  classes::PlanTable& table = classes::Table();
  std::lock_guard guard(table.lock);
  std::vector<HeldOperation> listed;
  for (const classes::Held& held : table.held) listed.push_back({held.id, held.call});
  return listed;
}

bool CompleteHeld(unsigned id) {
  std::function<void()> complete = classes::TakeHeld(id);
  if (!complete) return false;
  return classes::RunOnWorker(std::move(complete));
}

void CompleteAllHeld() {
  for (const HeldOperation& held : HeldOperations()) CompleteHeld(held.id);
}

void WaitUntilIdle() {
  std::uintptr_t apartment = 0;
  if (!classes::InSingleThreadedApartment(&apartment)) return classes::WaitForWorkers();
  for (;;) {
    const bool idle = classes::WaitForWorkersFor(std::chrono::milliseconds(50));
    const std::size_t ran = classes::RunApartmentQueue();
    if (idle && ran == 0) return;
  }
}

}  // namespace quillon::sim
