// One control surface of the simulated platform for the tests that run in both builds, in
// one vocabulary: completion plans and fault modes by call name, resets, waiting until the
// platform is idle, the record of sheets and launches, and the objects alive. Natively it
// drives sim:: in this process (platform_control_native.cpp); under Wine the provider DLL
// that combase loaded, through its exports (platform_control_win32.cpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"
#include "sim/classes/records.h"

namespace quillon::control {

// The exports' text: UTF-16 natively, wchar_t on Windows.
using Text = std::basic_string<WCHAR>;
Text TextOf(std::u16string_view text);
// UTF-8 of UTF-16 and back, as the simulation converts its text.
std::string Utf8(std::u16string_view text);
std::u16string Utf16(std::string_view text);

// --- Faults and completions -------------------------------------------------------------------
enum class FaultMode {
  AtOnce,            // the call itself returns the failure
  ThroughOperation,  // the call succeeds; its asynchronous operation completes with the failure
};
// The occurrence-th call (counting from 1) of the named call fails; with FailCallsFrom every
// call from that one on. A name that no simulated call uses fails the test (the process ends).
void FailCall(std::string_view call, unsigned occurrence, HRESULT failure, FaultMode mode = FaultMode::AtOnce);
void FailCallsFrom(std::string_view call, unsigned occurrence, HRESULT failure, FaultMode mode = FaultMode::AtOnce);
unsigned CallCount(std::string_view call);
// The call names that fail the factory of a class and the activation of an instance of it
// (under Wine both are the provider's factory request for the class, which combase makes).
std::string FactoryRequestOf(std::string_view className);
std::string ActivationOf(std::string_view className);
// The factory requests made so far, of every simulated class.
unsigned FactoryRequests();
// The simulation's journal of notable events, in order.
std::vector<std::string> Journal();
// How many of the journal's events are this one.
inline std::size_t JournalCount(std::string_view event) {
  const std::vector<std::string> journal = Journal();
  return static_cast<std::size_t>(std::count(journal.begin(), journal.end(), event));
}

enum class Completion {
  Worker,        // on a worker at once, racing the attach of the handler
  AfterAttach,   // on a worker that put_Completed hands it to
  BeforeAttach,  // on a worker that finishes before the starting call returns
  Inline,        // inside the starting call
  Held,          // until CompleteAllHeld
};
struct Plan {
  Completion when = Completion::Worker;
  HRESULT failure = 0;  // negative: the operation ends in error with it
  bool cancel = false;
  bool launchResult = true;  // what a successful launch reports
};
void SetDefaultCompletion(Plan plan);
// The plan of the occurrence-th call of the name; a name no call uses fails the test.
void PlanCompletion(std::string_view call, unsigned occurrence, Plan plan);
void CompleteAllHeld();
// Returns once no worker runs; on the thread of a single-threaded apartment it runs the
// calls that come to the apartment meanwhile.
void WaitUntilIdle();
// The UI thread's message loop until the platform is idle and the thread's queue is empty.
void PumpUntilIdle();
// What is in the test thread's queue now, dispatched once, as the host's loop does between
// two waits (the platform's calls for the thread's apartment among it); whether there was
// anything.
bool PumpMessages();

// --- Threads ---------------------------------------------------------------------------------
enum class Delivery {
  RegisteringApartment,  // a handler is called in the apartment that attached it
  CompletingThread,      // on whichever thread completes the operation or raises the event
};
void SetDelivery(Delivery delivery);
// The platform's thread rules: a launch only on the thread of launchOwner, a share sheet
// only on its window's thread.
void SetStrictThreads(HWND launchOwner);
// The test's thread as the window thread of a file manager: a single-threaded apartment
// that pumps where it waits (under Wine the test host's main thread is one from its start).
void EnterSingleThreadedApartment();
void LeaveApartment();
// Runs call on a thread of the multithreaded apartment and returns its result.
int OnAThreadOfTheMultithreadedApartment(const std::function<int()>& call);
// The share sheet's data request from now on comes later, on its window's own thread, when
// that thread takes its messages (by default inside ShowShareUIForWindow).
void RaiseDataRequestsOnTheWindowsThread();
// From now on a share sheet opens and never raises its data request, as in an elevated
// process.
void RaiseNoDataRequests();
// From now on each share sheet edits the collection it was handed before reading it, as the
// one who holds a vector may: through its IVector it removes the item at the middle (index
// size / 2), then inserts the last item at the front; fewer than two are left as they are.
void EditSharedItemsBeforeReading();

// --- What the platform received and holds ----------------------------------------------------------
// The records are the simulation's own, in both builds (under Wine read back from the
// provider's JSON).
using SheetRecord = sim::SheetRecord;
using SharedItem = sim::SharedItem;
using ItemKind = sim::ItemKind;
using LaunchRecord = sim::LaunchRecord;
std::vector<SheetRecord> Sheets();
// The names of a sheet's items, in the order the sheet received them.
inline std::vector<std::u16string> NamesOf(const SheetRecord& sheet) {
  std::vector<std::u16string> names;
  for (const SharedItem& item : sheet.items) names.push_back(item.name);
  return names;
}
// Whether a record also says whether a sheet's items were set, whether the sheet has read
// everything it will and whether a launch has finished (natively; the provider's record
// carries none of them, and its idle wait covers the last two).
#if defined(_WIN32)
inline constexpr bool RecordsInFull = false;
#else
inline constexpr bool RecordsInFull = true;
#endif
std::vector<LaunchRecord> Launches();
// What the library wrote to the debugger since the last reset.
std::vector<std::u16string> DebugOutput();
// Objects of the simulated classes alive now, and which they are where the build can say.
std::size_t LiveObjects();
std::string LiveObjectsListing();
// Whether a factory that the library holds is one of the objects alive on its account:
// under Wine each factory request makes one, alive while it is held; natively the
// activation table holds one of each class from the start.
#if defined(_WIN32)
inline constexpr bool HeldFactoriesAreLive = true;
#else
inline constexpr bool HeldFactoriesAreLive = false;
#endif
// What the library may leave behind, as far as the build can count it: natively the
// simulated objects, runtime strings, task allocations and free-threaded marshalers alive;
// under Wine the objects (the others are the system's own there).
struct Holdings {
  std::size_t objects = 0;
  std::size_t strings = 0;
  std::size_t taskAllocations = 0;
  std::size_t marshalers = 0;
  bool operator==(const Holdings&) const = default;
};
Holdings Held();
// The bytes in use on the heap that the library allocates from (natively the C library's,
// under Wine the process heap), for a test that the library gives back what it took; nothing
// under a sanitizer, whose allocator the C library does not count.
std::optional<std::size_t> HeapInUse();
std::ostream& operator<<(std::ostream& out, const Holdings& holdings);

// The end of a test: everything back to its state at start, the simulated classes let go
// of too (natively they would otherwise outlive the process's last test).
void End();
// Whether the platform can be driven (under Wine: the provider's control API was found).
bool Ready();
// Faults, plans, counts, the journal, the records, the delivery, the thread rules and the
// debug output back to their state at start; the tree mounted stays mounted.
void Reset();

// A window of the test's thread, as the host's: what is posted to it waits in the thread's
// queue until the thread pumps.
struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
class TestWindow {
 public:
  TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  ~TestWindow();

  HWND Handle() const { return window_; }
  // Destroys the window now: its manager raises nothing more, and its handle value may come
  // back for a later window.
  void Destroy();
  // Every message posted to the window so far, pumping the thread's queue first.
  std::vector<Message> Messages();

 private:
  HWND window_ = nullptr;
  std::vector<Message> received_;
};

// A tree of real files in a fresh temporary folder that the tests name under C:. Natively
// the folder is mounted as C:; under Wine the paths are rewritten into it.
class MountedTree {
 public:
  // Each relative path a file, or with a trailing '/' a folder.
  explicit MountedTree(const std::vector<std::string>& relatives = {});
  MountedTree(const MountedTree&) = delete;
  MountedTree& operator=(const MountedTree&) = delete;
  ~MountedTree();

  void Create(const std::string& relative) const;
  // The text with every "C:\" (or "C:/") made the tree's.
  Text Path(std::u16string_view text) const;
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// A file in the root of drive C:, which the tree cannot hold under Wine. Natively the tree
// is C:, and the file is made in it as named. Under Wine it is made in the prefix's own C:\,
// where the tests of other processes make theirs at the same time: its extension is made
// this process's own (".jpg" becomes ".jpg" and the process's number), so that a filter of
// extensions finds no other test's files. Removed at the end.
class DriveRootFile {
 public:
  DriveRootFile(const MountedTree& tree, std::u16string_view stem, std::u16string_view extension);
  DriveRootFile(const DriveRootFile&) = delete;
  DriveRootFile& operator=(const DriveRootFile&) = delete;
  ~DriveRootFile();

  // The file's name, its extension (with its dot) and its path, "C:\" and the name.
  const std::u16string& Name() const { return name_; }
  const std::u16string& Extension() const { return extension_; }
  Text Path() const;

 private:
  std::u16string extension_;
  std::u16string name_;
  std::filesystem::path file_;
};

}  // namespace quillon::control
