// What tests and the host use to drive and observe the simulated runtime classes:
// installation, completion of asynchronous operations, the share sheet, the recorder of
// what the platform received, and live-object accounting. Plain functions throughout, so
// that the provider DLL can export the same set as C functions.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/abi/search.h"
#include "sim/classes/records.h"

namespace quillon::sim {

// --- Installation ------------------------------------------------------------------------
// Registers every class in the activation table of the native build, which sim::Reset()
// empties (under Wine the system finds them through the registry, and this does nothing).
// Every other state of the classes is sim::Reset()'s, in both builds.
void InstallRuntimeClasses();
// The activation factory of a class ("DllGetActivationFactory" can be failed), with a
// reference for the caller; REGDB_E_CLASSNOTREG for a class the simulation lacks.
HRESULT GetRuntimeClassFactory(std::u16string_view className, abi::IActivationFactory** factory);

// --- Completion of asynchronous operations -------------------------------------------------
enum class Completion {
  Worker,        // on a worker at once, racing the attach of the handler
  AfterAttach,   // on a worker that put_Completed hands it to, so the handler runs there
  BeforeAttach,  // on a worker that finishes it before the starting call returns (on the
                 // calling thread when no worker is free: each may be waiting for it)
  Inline,        // inside the starting call, on the calling thread
  Held,          // held until the test completes it with CompleteHeld
};
struct CompletionPlan {
  Completion when = Completion::Worker;
  HRESULT failure = 0;       // negative: the operation ends in error with this code
  bool cancel = false;       // the operation ends cancelled
  bool launchResult = true;  // what a launch reports when it succeeds
  // The operation completes, and GetResults answers S_OK with a null result (false for a
  // launch), as a platform may that has nothing to give.
  bool nullResult = false;
};
// Plans are chosen by call name ("GetItemAsync", "LaunchFileWithOptionsAsync", ...) and
// occurrence counted from 1; calls without a plan use the default.
void SetDefaultCompletion(CompletionPlan plan);
void PlanCompletion(std::string_view call, unsigned occurrence, CompletionPlan plan);
void PlanCompletionsFrom(std::string_view call, unsigned occurrence, CompletionPlan plan);
// The plan of the next call of the name.
void PlanNextCompletion(std::string_view call, CompletionPlan plan);

struct HeldOperation {
  unsigned id;
  std::string call;
};
// Held operations in the order they were started.
std::vector<HeldOperation> HeldOperations();
// Completes a held operation on a worker; false when no such operation is held.
bool CompleteHeld(unsigned id);
// Completes them all, queued to the workers in the order held (they then race).
void CompleteAllHeld();

// Waits until the workers have nothing queued or running: every operation not held has
// completed and every share sheet shown has read its items. Held operations do not count.
// On the thread of a single-threaded apartment it runs, while it waits, what comes to the
// apartment's queue (the thread pumps where it waits); the windows' queues are left to
// PumpMessages.
void WaitUntilIdle();

// --- Apartments and where handlers are called ---------------------------------------------
// Natively a thread is in the multithreaded apartment until EnterApartment puts it in a
// single-threaded one of its own (with a queue, pumped by PumpMessages), and back when it
// calls LeaveApartment or ends; an apartment that leaves drops what waits in its queue,
// releasing it. Under Wine a thread is in its real apartment (CoGetApartmentType).
enum class Apartment { SingleThreaded, Multithreaded };
void EnterApartment(Apartment apartment);
void LeaveApartment();

// How completion and event handlers are called, until the next InstallRuntimeClasses.
enum class Delivery {
  // The default, as the platform keeps a handler that is not agile: one attached from a
  // single-threaded apartment is called on its thread, from its queue, only while it pumps;
  // one attached from the multithreaded apartment, or agile, on a worker. An operation
  // already complete calls it inside put_Completed. When its apartment is gone by then, the
  // call is dropped and the handler released.
  RegisteringApartment,
  // Whichever thread completes the operation or raises the event calls it.
  CompletingThread,
};
void SetDelivery(Delivery delivery);

// --- The share sheet ---------------------------------------------------------------------
// A desktop window's data request comes on the window's own thread, never on a worker.
enum class ShareSheetThread {
  Calling,       // raised inside ShowShareUIForWindow
  WindowThread,  // raised later, when the thread that owns the window pumps its messages
  Never,         // never raised: the sheet opens and waits, as in an elevated process
};
enum class ShareEnumeration { MoveNext, GetMany };
struct ShareSheetMode {
  ShareSheetThread thread = ShareSheetThread::Calling;
  ShareEnumeration enumeration = ShareEnumeration::MoveNext;
  UINT32 batch = 4;  // the capacity of each GetMany
};
void SetShareSheetMode(ShareSheetMode mode);
// While keeping is on, each sheet that receives items also keeps them for the test, which
// takes them (with their reference) once; the latest sheet's replace any not taken.
void KeepSharedItems(bool keep);
abi::IIterable<abi::IStorageItem*>* TakeSharedItems();
// While editing is on, each sheet edits the collection it was handed before reading it:
// through its IVector it removes the item at the middle (index size / 2), then inserts the
// last item at the front. A collection of fewer than two items is left as it is.
void EditSharedItems(bool edit);

// --- The platform's documented thread rules ------------------------------------------------
// Strict mode, until the next InstallRuntimeClasses: a launch call made off the thread that
// owns launchOwner fails at once with E_ILLEGAL_METHOD_CALL, and ShowShareUIForWindow made
// off the thread that owns its window fails with RPC_E_WRONG_THREAD, its sheet recorded as
// refused. Without it the simulation accepts both calls on any thread.
void SetStrictThreads(HWND launchOwner);

// --- Windows ---------------------------------------------------------------------------
// A window owned by the calling thread. What the platform does later for it waits in its
// message queue until that thread pumps it.
HWND CreateThreadWindow();
// Queues work for the thread that owns window, as a message posted to the window is;
// false when no thread owns it.
bool PostToWindowThread(HWND window, std::function<void()> work);
// Destroys a window: what waits in its queue is dropped, its properties go, its share
// manager raises nothing more, and the handle names no window until a window takes it again.
void DestroyThreadWindow(HWND window);
// Runs on the calling thread everything queued for the windows it owns and for its
// apartment, one of each in turn; the number run. WaitUntilIdle does not wait for the
// windows' queues.
std::size_t PumpMessages();

// --- The recorder (what it records: sim/classes/records.h) ---------------------------------
// Every ShowShareUIForWindow, in call order.
std::vector<SheetRecord> Sheets();
std::vector<SheetRecord> SheetsForWindow(HWND window);

// Every launch started, in call order.
std::vector<LaunchRecord> Launches();

// What a viewer would see of a file query: the names in order, or the failure.
struct QueryEvaluation {
  HRESULT result = 0;
  std::vector<std::u16string> names;
};
QueryEvaluation EvaluateFileQuery(abi::IStorageFileQueryResult* query);

// --- Accounting ----------------------------------------------------------------------------
// Objects of the simulated classes alive now (factories in the activation table included).
std::size_t LiveObjects();
std::map<std::string, std::size_t> LiveObjectsByClass();
// The same as one line ("Class xN; ..."), for a failure message.
std::string LiveObjectsListing();

}  // namespace quillon::sim
