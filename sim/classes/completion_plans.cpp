/*
 * Decides how each asynchronous call completes and keeps back the completions that are to be
 * released by hand. Plans are armed by call name and occurrence number; TakePlan counts the call,
 * picks a plan and returns it. A completion given to HoldOperation waits in the same table until
 * CompleteHeld takes it out and passes it to a worker. Plans, counters and held completions share
 * that one table and are reached through With.
 */
#include "sim/classes/completion_plans.h"

#include <map>
#include <vector>

#include "sim/classes/apartments.h"
#include "sim/classes/workers.h"
#include "sim/core/call_names.h"
#include "sim/core/state_table.h"

namespace quillon::sim::classes {

namespace {

struct ArmedPlan {
  std::string call;
  // The first call of a name is occurrence 1, since TakePlan increments the counter before it
  // compares.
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
  CompletionPlan fallback;
  std::vector<ArmedPlan> armed;
  std::map<std::string, unsigned, std::less<>> calls;
  std::vector<Held> held;
  unsigned nextHeld = 1;
};

StateTable<PlanTable>& Table() { return TableOf<PlanTable>(); }

void Arm(std::string_view call, unsigned occurrence, bool onward, CompletionPlan plan) {
  RequireCallName(call, "a completion plan");
  Table().With([&](PlanTable& table) { table.armed.push_back({std::string(call), occurrence, onward, plan}); });
}

// The held operation with the id, taken out of the table; nothing when none is held.
std::function<void()> TakeHeld(unsigned id) {
  return Table().With([&](PlanTable& table) -> std::function<void()> {
    for (auto entry = table.held.begin(); entry != table.held.end(); ++entry) {
      if (entry->id != id) continue;
      // Moved out first, because erase destroys the entry and the function in it.
      std::function<void()> complete = std::move(entry->complete);
      table.held.erase(entry);
      return complete;
    }
    return {};
  });
}

}  // namespace

CompletionPlan TakePlan(std::string_view call, const Fault& fault) {
  CompletionPlan plan = Table().With([&](PlanTable& table) {
    auto counted = table.calls.find(call);
    if (counted == table.calls.end()) counted = table.calls.emplace(std::string(call), 0).first;
    const unsigned occurrence = ++counted->second;
    // The first match in list order wins. With a plan armed from occurrence 2 onward and then one
    // for occurrence 3 alone, the third call still gets the onward plan.
    for (const ArmedPlan& armed : table.armed) {
      if (armed.call != call) continue;
      if (occurrence == armed.first || (armed.onward && occurrence > armed.first)) return armed.plan;
    }
    return table.fallback;
  });
  // The fault overrides the chosen plan only after the call was counted, so a faulted call still
  // uses up its occurrence.
  if (fault && fault.mode == FaultMode::ThroughOperation) {
    plan.failure = fault.failure;
    plan.cancel = false;
  }
  return plan;
}

void HoldOperation(std::string call, std::function<void()> complete) noexcept {
  try {
    Table().With([&](PlanTable& table) {
      table.held.push_back({table.nextHeld++, std::move(call), std::move(complete)});
    });
  } catch (...) {
    // Not held: the operation stays running until it is released.
  }
}

// The held operations are dropped outside the lock: releasing one may release a handler.
void ResetCompletionPlans() { Table().Reset(); }

}  // namespace quillon::sim::classes

namespace quillon::sim {

void SetDefaultCompletion(CompletionPlan plan) {
  classes::Table().With([&](classes::PlanTable& table) { table.fallback = plan; });
}

void PlanCompletion(std::string_view call, unsigned occurrence, CompletionPlan plan) {
  classes::Arm(call, occurrence, false, plan);
}

void PlanCompletionsFrom(std::string_view call, unsigned occurrence, CompletionPlan plan) {
  classes::Arm(call, occurrence, true, plan);
}

void PlanNextCompletion(std::string_view call, CompletionPlan plan) {
  RequireCallName(call, "a completion plan");
  classes::Table().With([&](classes::PlanTable& table) {
    const auto counted = table.calls.find(call);
    // After two counted calls this is 3. The plan goes to the front of the list so that it beats
    // plans armed earlier for the same occurrence.
    const unsigned next = (counted == table.calls.end() ? 0 : counted->second) + 1;
    table.armed.insert(table.armed.begin(), {std::string(call), next, false, plan});
  });
}

std::vector<HeldOperation> HeldOperations() {
  return classes::Table().With([](const classes::PlanTable& table) {
    std::vector<HeldOperation> listed;
    for (const classes::Held& held : table.held) listed.push_back({held.id, held.call});
    return listed;
  });
}

bool CompleteHeld(unsigned id) {
  // The entry leaves the table here, so a second call with the same id returns false whatever
  // RunOnWorker answered to the first.
  std::function<void()> complete = classes::TakeHeld(id);
  if (!complete) return false;
  return classes::RunOnWorker(std::move(complete));
}

void CompleteAllHeld() {
  // Loops over a snapshot, so an operation that becomes held during the loop stays held.
  for (const HeldOperation& held : HeldOperations()) CompleteHeld(held.id);
}

void WaitUntilIdle() {
  std::uintptr_t apartment = 0;
  if (!classes::InSingleThreadedApartment(&apartment)) return classes::WaitForWorkers();
  for (;;) {
    // Waiting in slices of 50 ms brings this thread back to its apartment queue; an unbounded wait
    // would leave that queue unserved while workers are busy.
    const bool idle = classes::WaitForWorkersFor(std::chrono::milliseconds(50));
    const std::size_t ran = classes::RunApartmentQueue();
    // Queued work that just ran may have started new workers, so only a round that found the
    // workers idle and ran nothing ends the wait.
    if (idle && ran == 0) return;
  }
}

}  // namespace quillon::sim
