// The provider DLL's control API: what a test host reaches with GetProcAddress to drive
// and observe the simulated runtime classes under Wine. Plain C, the default calling
// convention, undecorated names. Each is noexcept where it is defined: should the
// simulation run out of memory, the process ends rather than unwind into the host.
#pragma once

#include <cstdint>

extern "C" {

// Everything back to its state at load, as sim::Reset natively: faults, call counts, the
// journal, completion plans and the default completion, held operations, the share sheet's
// mode and kept items, strict threads, delivery and the records (sim/classes/reset.h).
using SimResetFunction = void (*)();
// The occurrence-th call (counting from 1) of the named call fails with failure; with
// onward set, every call from that one on. mode: SimFaultAtOnce or SimFaultThroughOperation.
// A name that no simulated call uses ends the process (sim/core/call_names.h), as do
// SimCallCount and SimPlanCompletion given one.
using SimFailCallFunction = void (*)(const char* name, unsigned occurrence, std::int32_t failure, int mode, int onward);
using SimCallCountFunction = unsigned (*)(const char* name);
// Copies the journal, each event ended by a line feed, into buffer (truncated to capacity,
// always NUL-terminated when capacity > 0) and returns the size the whole text needs,
// terminator included.
using SimJournalFunction = unsigned (*)(char* buffer, unsigned capacity);
// 1: the simulated runtime classes are linked in, so every registered class is served.
using SimServesClassesFunction = int (*)();

inline constexpr int SimFaultAtOnce = 0;
inline constexpr int SimFaultThroughOperation = 1;

// --- The simulated classes -------------------------------------------------------------------
// How asynchronous operations complete: when (one of SimComplete...), with failure when it
// is negative, cancelled when cancel is set; launchResult is what a successful launch reports.
using SimSetDefaultCompletionFunction = void (*)(int when, std::int32_t failure, int cancel, int launchResult);
// The same for the occurrence-th call of a name ("GetItemAsync", ...), or from it on with onward.
using SimPlanCompletionFunction = void (*)(const char* call, unsigned occurrence, int onward, int when,
                                           std::int32_t failure, int cancel, int launchResult);
// Completes every held operation, queued to the workers in the order held.
using SimCompleteAllHeldFunction = void (*)();
// Returns once the workers have nothing left: every operation not held has completed and
// every share sheet shown has read its items. Called on the thread of a single-threaded
// apartment, it runs meanwhile the calls that come to that apartment (it pumps where it waits).
using SimWaitUntilIdleFunction = void (*)();
// When the share sheet raises its data request (0 inside ShowShareUIForWindow, 1 later on
// the window's own thread, when it takes its messages) and how it reads the items
// (0 MoveNext, 1 GetMany of batch items).
using SimSetShareSheetModeFunction = void (*)(int windowThread, int getMany, unsigned batch);
// While keep is set, each share sheet that receives items keeps them for the host, which
// takes them once: SimTakeSharedItems hands out the latest sheet's IIterable<IStorageItem>
// (as an IUnknown pointer) with a reference for the caller, or null.
using SimKeepSharedItemsFunction = void (*)(int keep);
using SimTakeSharedItemsFunction = void* (*)();
// Strict thread mode until the next reset: launches refused off the thread of launchOwner
// (E_ILLEGAL_METHOD_CALL), share sheets refused off their window's thread.
using SimSetStrictThreadsFunction = void (*)(void* launchOwner);
// How handlers are called until the next reset: 0 in the apartment that attached them (the
// default: a handler attached from a single-threaded apartment runs on its thread when it
// pumps), 1 on whichever thread completes the operation or raises the event.
using SimSetDeliveryFunction = void (*)(int completingThread);
// Objects of the simulated classes alive now.
using SimLiveObjectsFunction = unsigned (*)();
// What the platform received, as one JSON object: "sheets" (window, title, title_set,
// description, description_set, items: name, path, kind; failure when the sheet failed)
// and "launches" (file, with_options, neighbours), in call order, in the form of
// sim/classes/record_json.h. Copied as SimJournal copies.
using SimRecordFunction = unsigned (*)(char* buffer, unsigned capacity);

inline constexpr int SimCompleteOnWorker = 0;
inline constexpr int SimCompleteAfterAttach = 1;
inline constexpr int SimCompleteBeforeAttach = 2;
inline constexpr int SimCompleteInline = 3;
inline constexpr int SimCompleteHeld = 4;

}  // extern "C"

namespace quillon::sim::provider {

// The names the test host looks up; exports.def lists the same.
inline constexpr const char* ResetName = "SimReset";
inline constexpr const char* FailCallName = "SimFailCall";
inline constexpr const char* CallCountName = "SimCallCount";
inline constexpr const char* JournalName = "SimJournal";
inline constexpr const char* ServesClassesName = "SimServesClasses";
inline constexpr const char* SetDefaultCompletionName = "SimSetDefaultCompletion";
inline constexpr const char* PlanCompletionName = "SimPlanCompletion";
inline constexpr const char* CompleteAllHeldName = "SimCompleteAllHeld";
inline constexpr const char* WaitUntilIdleName = "SimWaitUntilIdle";
inline constexpr const char* SetShareSheetModeName = "SimSetShareSheetMode";
inline constexpr const char* KeepSharedItemsName = "SimKeepSharedItems";
inline constexpr const char* TakeSharedItemsName = "SimTakeSharedItems";
inline constexpr const char* SetStrictThreadsName = "SimSetStrictThreads";
inline constexpr const char* SetDeliveryName = "SimSetDelivery";
inline constexpr const char* LiveObjectsName = "SimLiveObjects";
inline constexpr const char* RecordName = "SimRecord";

// The call name of every factory request that reaches the classes, and of its
// per-class form, "DllGetActivationFactory:<class name>", counted (and failed) first.
inline constexpr const char* FactoryRequestName = "DllGetActivationFactory";

}  // namespace quillon::sim::provider
