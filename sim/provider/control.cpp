// The control API that the test host reaches with GetProcAddress.
#include <string>
#include <type_traits>

#include "kit/quillon_sim.h"
#include "sim/classes/reset.h"
#include "sim/core/faults.h"
#include "sim/core/journal.h"
#include "sim/provider/text_out.h"

extern "C" {

void SimReset() noexcept { quillon::sim::classes::ResetClassesAndCore(); }

void SimFailCall(const char* name, unsigned occurrence, int failure, int mode, int onward) noexcept {
  const quillon::sim::FaultMode faultMode = mode == QUILLON_SIM_FAULT_THROUGH_OPERATION
                                                ? quillon::sim::FaultMode::ThroughOperation
                                                : quillon::sim::FaultMode::AtOnce;
  if (onward != 0) {
    quillon::sim::FailCallsFrom(name, occurrence, failure, faultMode);
  } else {
    quillon::sim::FailCall(name, occurrence, failure, faultMode);
  }
}

unsigned SimCallCount(const char* name) noexcept { return quillon::sim::CallCount(name); }

unsigned SimJournal(char* buffer, unsigned capacity) noexcept {
  std::string text;
  for (const std::string& event : quillon::sim::Journal()) {
    text += event;
    text += '\n';
  }
  return quillon::sim::provider::CopyOut(text, buffer, capacity);
}

// Always: the classes are linked into every provider. Kept in the control API for the
// test hosts that ask before they expect a class to be served.
int SimServesClasses() noexcept { return 1; }

}  // extern "C"

// Each as the kit's header declares it to hosts.
static_assert(std::is_convertible_v<decltype(&SimReset), QuillonSimResetFunction>);
static_assert(std::is_convertible_v<decltype(&SimFailCall), QuillonSimFailCallFunction>);
static_assert(std::is_convertible_v<decltype(&SimCallCount), QuillonSimCallCountFunction>);
static_assert(std::is_convertible_v<decltype(&SimJournal), QuillonSimTextFunction>);
static_assert(std::is_convertible_v<decltype(&SimServesClasses), QuillonSimServesClassesFunction>);
