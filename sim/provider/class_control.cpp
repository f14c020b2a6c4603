// The control of the simulated classes, as C functions over their control API.
#include <string>
#include <type_traits>

#include "kit/quillon_sim.h"
#include "sim/classes/classes_control.h"
#include "sim/classes/record_json.h"
#include "sim/provider/text_out.h"

namespace {

// Translates a C host's plain integers and pointers into the simulation's own types and hands them
// to its control functions. The completion setters share one translation, PlanOf, so a default
// plan and a plan for a named call read the same integers the same way. In the other direction,
// RecordJson gathers the recorded sheets and launches into one JSON text, which SimRecord copies
// into the host's buffer. The exported functions are noexcept: an exception that reached one would
// end the process instead of unwinding into the host.
quillon::sim::CompletionPlan PlanOf(int when, int failure, int cancel, int launchResult) {
  quillon::sim::CompletionPlan plan;
  switch (when) {
    case QUILLON_SIM_COMPLETE_AFTER_ATTACH:
      plan.when = quillon::sim::Completion::AfterAttach;
      break;
    case QUILLON_SIM_COMPLETE_BEFORE_ATTACH:
      plan.when = quillon::sim::Completion::BeforeAttach;
      break;
    case QUILLON_SIM_COMPLETE_INLINE:
      plan.when = quillon::sim::Completion::Inline;
      break;
    case QUILLON_SIM_COMPLETE_HELD:
      plan.when = quillon::sim::Completion::Held;
      break;
    // A value outside the four cases is not refused: it selects Worker too, so a mistyped constant
    // in a host goes unreported here.
    default:
      plan.when = quillon::sim::Completion::Worker;
      break;
  }
  plan.failure = failure;
  plan.cancel = cancel != 0;
  plan.launchResult = launchResult != 0;
  return plan;
}

// Sheets and launches are fetched by two separate calls, so what is recorded between them can show
// in the second list only. The text is built anew on each call.
std::string RecordJson() {
  quillon::sim::Json sheets = quillon::sim::Json::array();
  for (const quillon::sim::SheetRecord& sheet : quillon::sim::Sheets()) {
    sheets.push_back(quillon::sim::SheetJson(sheet));
  }
  quillon::sim::Json launches = quillon::sim::Json::array();
  for (const quillon::sim::LaunchRecord& launch : quillon::sim::Launches()) {
    launches.push_back(quillon::sim::LaunchJson(launch));
  }
  return quillon::sim::JsonText({{"sheets", std::move(sheets)}, {"launches", std::move(launches)}});
}

}  // namespace

extern "C" {

void SimSetDefaultCompletion(int when, int failure, int cancel, int launchResult) noexcept {
  quillon::sim::SetDefaultCompletion(PlanOf(when, failure, cancel, launchResult));
}

void SimPlanCompletion(const char* call, unsigned occurrence, int onward, int when, int failure, int cancel,
                       int launchResult) noexcept {
  const quillon::sim::CompletionPlan plan = PlanOf(when, failure, cancel, launchResult);
  // With occurrence 3, onward 0 plans for that occurrence alone, while any nonzero onward makes
  // the plan hold from it on.
  if (onward != 0) {
    quillon::sim::PlanCompletionsFrom(call, occurrence, plan);
  } else {
    quillon::sim::PlanCompletion(call, occurrence, plan);
  }
}

void SimCompleteAllHeld() noexcept { quillon::sim::CompleteAllHeld(); }

void SimWaitUntilIdle() noexcept { quillon::sim::WaitUntilIdle(); }

void SimSetShareSheetMode(int windowThread, int getMany, unsigned batch) noexcept {
  quillon::sim::ShareSheetMode mode;
  // 2 must be tested before the nonzero test, which would otherwise take it for WindowThread. So 0
  // gives Calling, 2 gives Never, and 1 or -1 gives WindowThread.
  mode.thread = windowThread == 2   ? quillon::sim::ShareSheetThread::Never
                : windowThread != 0 ? quillon::sim::ShareSheetThread::WindowThread
                                    : quillon::sim::ShareSheetThread::Calling;
  mode.enumeration = getMany != 0 ? quillon::sim::ShareEnumeration::GetMany : quillon::sim::ShareEnumeration::MoveNext;
  // Passed on unchanged in either enumeration mode, zero included.
  mode.batch = batch;
  quillon::sim::SetShareSheetMode(mode);
}

void SimKeepSharedItems(int keep) noexcept { quillon::sim::KeepSharedItems(keep != 0); }

void* SimTakeSharedItems() noexcept { return quillon::sim::TakeSharedItems(); }

void SimEditSharedItems(int edit) noexcept { quillon::sim::EditSharedItems(edit != 0); }

void SimSetStrictThreads(void* launchOwner) noexcept { quillon::sim::SetStrictThreads(static_cast<HWND>(launchOwner)); }

void SimSetDelivery(int completingThread) noexcept {
  quillon::sim::SetDelivery(completingThread != 0 ? quillon::sim::Delivery::CompletingThread
                                                  : quillon::sim::Delivery::RegisteringApartment);
}

unsigned SimLiveObjects() noexcept { return static_cast<unsigned>(quillon::sim::LiveObjects()); }

// The record may grow between two calls, so a capacity that sufficed for one call may be too small
// for the next.
unsigned SimRecord(char* buffer, unsigned capacity) noexcept {
  return quillon::sim::provider::CopyOut(RecordJson(), buffer, capacity);
}

}  // extern "C"

// Each as the kit's header declares it to hosts.
static_assert(std::is_convertible_v<decltype(&SimSetDefaultCompletion), QuillonSimSetDefaultCompletionFunction>);
// Convertible rather than same, since a pointer to a noexcept function converts to one without
// noexcept. A changed parameter or return type still stops the build.
static_assert(std::is_convertible_v<decltype(&SimPlanCompletion), QuillonSimPlanCompletionFunction>);
static_assert(std::is_convertible_v<decltype(&SimCompleteAllHeld), QuillonSimCompleteAllHeldFunction>);
static_assert(std::is_convertible_v<decltype(&SimWaitUntilIdle), QuillonSimWaitUntilIdleFunction>);
static_assert(std::is_convertible_v<decltype(&SimSetShareSheetMode), QuillonSimSetShareSheetModeFunction>);
static_assert(std::is_convertible_v<decltype(&SimKeepSharedItems), QuillonSimKeepSharedItemsFunction>);
static_assert(std::is_convertible_v<decltype(&SimTakeSharedItems), QuillonSimTakeSharedItemsFunction>);
static_assert(std::is_convertible_v<decltype(&SimEditSharedItems), QuillonSimEditSharedItemsFunction>);
static_assert(std::is_convertible_v<decltype(&SimSetStrictThreads), QuillonSimSetStrictThreadsFunction>);
static_assert(std::is_convertible_v<decltype(&SimSetDelivery), QuillonSimSetDeliveryFunction>);
static_assert(std::is_convertible_v<decltype(&SimLiveObjects), QuillonSimLiveObjectsFunction>);
static_assert(std::is_convertible_v<decltype(&SimRecord), QuillonSimRecordFunction>);
