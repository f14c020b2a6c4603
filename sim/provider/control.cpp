// The control API that the test host reaches with GetProcAddress.
#include <string>

#include "sim/control.h"
#include "sim/core/state.h"
#include "sim/provider/control_api.h"
#include "sim/provider/factories.h"
#include "sim/provider/text_out.h"

extern "C" {

void SimReset() {
  // The classes first: their reset waits for the workers, which may still take faults
  // and write to the journal.
  sim::provider::ResetClasses();
  sim::ResetFaults();
  sim::ResetJournal();
}

void SimFailCall(const char* name, unsigned occurrence, std::int32_t failure, int mode, int onward) {
  const sim::FaultMode faultMode =
      mode == SimFaultThroughOperation ? sim::FaultMode::ThroughOperation : sim::FaultMode::AtOnce;
  if (onward != 0) {
    sim::FailCallsFrom(name, occurrence, failure, faultMode);
  } else {
    sim::FailCall(name, occurrence, failure, faultMode);
  }
}

unsigned SimCallCount(const char* name) { return sim::CallCount(name); }

unsigned SimJournal(char* buffer, unsigned capacity) {
  std::string text;
  for (const std::string& event : sim::Journal()) {
    text += event;
    text += '\n';
  }
  return sim::provider::CopyOut(text, buffer, capacity);
}

int SimServesClasses() { return sim::provider::ServesClasses() ? 1 : 0; }

}  // extern "C"
