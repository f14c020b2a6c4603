// The control of the simulated classes while none is linked in: nothing completes, nothing
// lives and nothing is recorded, because nothing is served.
#include "sim/provider/control_api.h"
#include "sim/provider/text_out.h"

extern "C" {

void SimSetDefaultCompletion(int, std::int32_t, int, int) {}
void SimPlanCompletion(const char*, unsigned, int, int, std::int32_t, int, int) {}
void SimCompleteAllHeld() {}
void SimWaitUntilIdle() {}
void SimSetShareSheetMode(int, int, unsigned) {}
unsigned SimLiveObjects() { return 0; }
unsigned SimRecord(char* buffer, unsigned capacity) {
  return quillon::sim::provider::CopyOut(R"({"sheets":[],"launches":[]})", buffer, capacity);
}

}  // extern "C"
