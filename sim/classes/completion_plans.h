// The completion plan of each asynchronous call, and the operations held for the test.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "sim/classes/classes_control.h"
#include "sim/core/faults.h"

namespace quillon::sim::classes {

// Counts the call and gives its plan; a fault that fails through the operation becomes
// the plan's failure.
CompletionPlan TakePlan(std::string_view call, const Fault& fault);

// Keeps complete until the test releases it; complete runs on a worker then.
void HoldOperation(std::string call, std::function<void()> complete) noexcept;

void ResetCompletionPlans();

}  // namespace quillon::sim::classes
