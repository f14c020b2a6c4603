// The kit's C header declares the provider's control functions as the provider defines
// them: the same function types and the same constants. It makes no code.
#include <windows.h>

#include <quillon_sim.h>

#include <type_traits>

#include "sim/provider/control_api.h"

// std::is_same_v allows no conversion, so a different return type, parameter type or parameter
// order on one side stops the build. A pair that is not listed is not compared: a function added
// to both headers needs its own line here.
static_assert(std::is_same_v<QuillonSimResetFunction, SimResetFunction>);
static_assert(std::is_same_v<QuillonSimFailCallFunction, SimFailCallFunction>);
static_assert(std::is_same_v<QuillonSimCallCountFunction, SimCallCountFunction>);
// The two names differ in more than their prefix; what has to agree is the function type.
static_assert(std::is_same_v<QuillonSimTextFunction, SimJournalFunction>);
static_assert(std::is_same_v<QuillonSimRecordFunction, SimRecordFunction>);
static_assert(std::is_same_v<QuillonSimSetDefaultCompletionFunction, SimSetDefaultCompletionFunction>);
static_assert(std::is_same_v<QuillonSimPlanCompletionFunction, SimPlanCompletionFunction>);
static_assert(std::is_same_v<QuillonSimCompleteAllHeldFunction, SimCompleteAllHeldFunction>);
static_assert(std::is_same_v<QuillonSimWaitUntilIdleFunction, SimWaitUntilIdleFunction>);
static_assert(std::is_same_v<QuillonSimSetShareSheetModeFunction, SimSetShareSheetModeFunction>);
static_assert(std::is_same_v<QuillonSimLiveObjectsFunction, SimLiveObjectsFunction>);
static_assert(std::is_same_v<QuillonSimSetDeliveryFunction, SimSetDeliveryFunction>);
static_assert(std::is_same_v<QuillonSimSetStrictThreadsFunction, SimSetStrictThreadsFunction>);

// The constants are compared by value, so their types may differ between the two headers.
// Renumbering one side alone stops the build, before a caller could pass a number that the
// provider reads as another choice.
static_assert(QUILLON_SIM_FAULT_AT_ONCE == SimFaultAtOnce);
static_assert(QUILLON_SIM_FAULT_THROUGH_OPERATION == SimFaultThroughOperation);
static_assert(QUILLON_SIM_COMPLETE_ON_WORKER == SimCompleteOnWorker);
static_assert(QUILLON_SIM_COMPLETE_AFTER_ATTACH == SimCompleteAfterAttach);
static_assert(QUILLON_SIM_COMPLETE_BEFORE_ATTACH == SimCompleteBeforeAttach);
static_assert(QUILLON_SIM_COMPLETE_INLINE == SimCompleteInline);
static_assert(QUILLON_SIM_COMPLETE_HELD == SimCompleteHeld);
