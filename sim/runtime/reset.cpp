#include "sim/core/state.h"
#include "sim/runtime/control.h"
#include "sim/runtime/state.h"

namespace quillon::sim {

namespace {
// The mount table starts with Z: as /, as Wine has it.
const bool mountedAtLoad = (ResetMounts(), true);
}  // namespace

void Reset() {
  ResetFaults();
  ResetJournal();
  ResetActivation();
  ResetErrors();
  ResetCom();
  ResetSystem();
  ResetMounts();
  (void)mountedAtLoad;
}

}  // namespace quillon::sim
