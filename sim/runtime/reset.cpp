#include "sim/core/state.h"
#include "sim/runtime/control.h"
#include "sim/runtime/state.h"

namespace quillon::sim {

void Reset() {
  ResetFaults();
  ResetJournal();
  ResetActivation();
  ResetCom();
  ResetSystem();
  ResetMounts();
}

}  // namespace quillon::sim
