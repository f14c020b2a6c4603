// What a reset of the simulation puts back in both builds: natively sim::Reset
// (sim/runtime/control.h) adds the runtime functions' own state, under Wine the provider's
// SimReset is this alone.
#pragma once

namespace quillon::sim::classes {

// Waits for the workers, then the classes' state (plans and the default completion, held
// operations, the share sheet's mode, kept items and edits, strict threads, delivery, records,
// windows and what waits for the apartments), then the core's faults, call counts, call
// order and journal, each back to its state at start.
void ResetClassesAndCore();

}  // namespace quillon::sim::classes
