/*
 * Chains the resets of the simulation's parts, classes and core first, behind one call.
 */
#include "sim/classes/reset.h"
#include "sim/runtime/control.h"
#include "sim/runtime/state.h"

namespace quillon::sim {

void Reset() {
  classes::ResetClassesAndCore();
  ResetActivation();
  ResetCom();
  ResetSystem();
  ResetMounts();
}

}  // namespace quillon::sim
