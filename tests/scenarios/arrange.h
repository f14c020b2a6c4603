// What a table row arranges on the platform, through the control surface of both builds.
#pragma once

#include "tests/scenarios/scenario_tables.h"
#include "tests/support/platform_control.h"

namespace quillon::scenarios {

inline void FailAsTheRowSays(const std::vector<Fault>& faults, HRESULT failure) {
  for (const Fault& fault : faults) {
    control::FailCall(fault.call, fault.occurrence, failure,
                      fault.throughOperation ? control::FaultMode::ThroughOperation : control::FaultMode::AtOnce);
  }
}

// Each plan for the first call of its name.
inline void PlanAsTheRowSays(const std::vector<Plan>& plans) {
  for (const Plan& plan : plans) {
    control::PlanCompletion(plan.call, 1, {plan.when, plan.failure, plan.cancel, plan.launchResult});
  }
}

}  // namespace quillon::scenarios
