// The simulation's completion for a scenario table's When, for the native tests that plan
// completions over sim:: beyond the control surface of both builds (a lookup that
// completes without a result).
#pragma once

#include "sim/classes/classes_control.h"
#include "tests/scenarios/scenario_tables.h"

namespace quillon::scenarios {

inline sim::Completion SimCompletionOf(When when) {
  switch (when) {
    case When::Worker:
      return sim::Completion::Worker;
    case When::AfterAttach:
      return sim::Completion::AfterAttach;
    case When::BeforeAttach:
      return sim::Completion::BeforeAttach;
    case When::Inline:
      return sim::Completion::Inline;
    case When::Held:
      break;
  }
  return sim::Completion::Held;
}

}  // namespace quillon::scenarios
