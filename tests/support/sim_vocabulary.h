// The control surface's words in the simulation's, for the native sources of tests/support
// (defined in native_control.cpp).
#pragma once

#include "sim/classes/classes_control.h"
#include "sim/core/faults.h"
#include "tests/support/platform_control.h"

namespace quillon::control {

sim::FaultMode SimMode(FaultMode mode);
sim::CompletionPlan SimPlan(const Plan& plan);

}  // namespace quillon::control
