// The activation factories of the simulated classes, by the class table
// (sim/classes/runtime_classes.txt).
#pragma once

#include "platform/abi/base.h"
#include "sim/classes/runtime_classes.h"

namespace quillon::sim::classes {

// Puts every class in the activation table where the build has one of its own.
void RegisterRuntimeClasses();

}  // namespace quillon::sim::classes
