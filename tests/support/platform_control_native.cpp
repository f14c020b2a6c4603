// Natively: the simulated runtime of this process, through sim::.
#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <thread>

#include "sim/classes/classes_control.h"
#include "sim/core/faults.h"
#include "sim/core/journal.h"
#include "sim/core/text.h"
#include "sim/runtime/control.h"
#include "tests/support/library_fixture.h"
#include "tests/support/platform_control.h"
#include "tests/support/sim_vocabulary.h"

namespace quillon::control {

namespace {

// The tree mounted as C:, mounted again after each reset (sim::Reset clears the mounts).
std::filesystem::path& MountedRoot() {
  // Empty while no tree is mounted: the tree's constructor sets it, its destructor empties it, and
  // Reset mounts again when it is not empty. It has room for one tree, so a later tree takes the
  // place of an earlier one.
  static std::filesystem::path root;
  return root;
}

}  // namespace

Text TextOf(std::u16string_view text) { return Text(text); }
std::string Utf8(std::u16string_view text) { return sim::Utf8(text); }
std::u16string Utf16(std::string_view text) { return sim::Utf16(text); }

void FailCall(std::string_view call, unsigned occurrence, HRESULT failure, FaultMode mode) {
  sim::FailCall(call, occurrence, failure, SimMode(mode));
}
void FailCallsFrom(std::string_view call, unsigned occurrence, HRESULT failure, FaultMode mode) {
  sim::FailCallsFrom(call, occurrence, failure, SimMode(mode));
}
unsigned CallCount(std::string_view call) { return sim::CallCount(call); }
std::vector<std::string> Journal() { return sim::Journal(); }
// The class follows a colon, so a fault planned on this name concerns that class, while the bare
// name that FactoryRequests counts takes in the requests of every class.
std::string FactoryRequestOf(std::string_view className) { return "RoGetActivationFactory:" + std::string(className); }
std::string ActivationOf(std::string_view className) { return "RoActivateInstance:" + std::string(className); }
unsigned FactoryRequests() { return sim::CallCount("RoGetActivationFactory"); }

void SetDefaultCompletion(Plan plan) { sim::SetDefaultCompletion(SimPlan(plan)); }
void PlanCompletion(std::string_view call, unsigned occurrence, Plan plan) {
  sim::PlanCompletion(call, occurrence, SimPlan(plan));
}
void CompleteAllHeld() { sim::CompleteAllHeld(); }
void WaitUntilIdle() { sim::WaitUntilIdle(); }
// A dispatched message may start new work, so the wait is repeated after a pump that found
// something. If the first pump dispatches two messages and the second none, the platform is waited
// for twice.
void PumpUntilIdle() {
  do {
    sim::WaitUntilIdle();
  } while (sim::PumpMessages() > 0);
}
bool PumpMessages() { return sim::PumpMessages() > 0; }

void SetDelivery(Delivery delivery) {
  sim::SetDelivery(delivery == Delivery::CompletingThread ? sim::Delivery::CompletingThread
                                                          : sim::Delivery::RegisteringApartment);
}
void SetStrictThreads(HWND launchOwner) { sim::SetStrictThreads(launchOwner); }
void EnterSingleThreadedApartment() { sim::EnterApartment(sim::Apartment::SingleThreaded); }
void LeaveApartment() { sim::LeaveApartment(); }
int OnAThreadOfTheMultithreadedApartment(const std::function<int()>& call) {
  // A thread is in the multithreaded apartment until it enters another.
  int result = 0;
  // The join comes before the return, so result and call outlive the thread that refers to them.
  // The calling thread pumps nothing while it waits, and an exception that leaves call ends the
  // process.
  std::thread([&] { result = call(); }).join();
  return result;
}

void RaiseDataRequestsOnTheWindowsThread() { sim::SetShareSheetMode({.thread = sim::ShareSheetThread::WindowThread}); }
void RaiseNoDataRequests() { sim::SetShareSheetMode({.thread = sim::ShareSheetThread::Never}); }
void EditSharedItemsBeforeReading() { sim::EditSharedItems(true); }

std::vector<sim::SheetRecord> Sheets() { return sim::Sheets(); }
std::vector<sim::LaunchRecord> Launches() { return sim::Launches(); }
std::vector<std::u16string> DebugOutput() { return sim::DebugOutput(); }
std::size_t LiveObjects() { return sim::LiveObjects(); }
std::string LiveObjectsListing() { return sim::LiveObjectsListing(); }
std::optional<std::size_t> HeapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return std::nullopt;
#else
  // This counts the test's own blocks as well as the library's, so a single reading says little;
  // compare two of them.
  return mallinfo2().uordblks;
#endif
}

// The values are matched to the fields by position: objects, strings, task allocations,
// marshalers.
Holdings Held() { return {sim::LiveObjects(), sim::LiveStrings(), sim::LiveTaskAllocations(), sim::LiveMarshalers()}; }
std::ostream& operator<<(std::ostream& out, const Holdings& holdings) {
  // The listing is taken at the moment of printing and the counts when Held ran, so the two can
  // differ if objects came or went in between.
  return out << holdings.objects << " objects (" << sim::LiveObjectsListing() << "), " << holdings.strings
             << " strings, " << holdings.taskAllocations << " task allocations, " << holdings.marshalers
             << " marshalers";
}

bool Ready() { return true; }

void Reset() {
  sim::Reset();
  // The reset takes the simulated classes away, so they are installed again here. End makes the
  // same reset without this step, which is how it lets go of them.
  sim::InstallRuntimeClasses();
  if (!MountedRoot().empty()) sim::Mount(u"C:", MountedRoot().string());
}

// The pin is read before the first unload, because it decides what that unload has to return: true
// without a pin, false with one. The expectations do not leave the function, so the pins are
// dropped on every path.
bool UnloadForGood(test_support::LibraryModule& module) {
  // A share that bound, or a launch, pinned the module: the host's free leaves it, and only
  // the end of the test takes it out, to tear it down for real.
  const bool pinned = module.Pinned();
  bool gone = module.Unload();
  if (pinned) {
    EXPECT_FALSE(gone);
    EXPECT_TRUE(module.InProcess());
    gone = module.UnloadPinned();
  }
  EXPECT_TRUE(gone) << "the library stayed loaded";
  sim::DropModulePins();
  return gone;
}

void End() {
  sim::DropModulePins();
  sim::Reset();
}

TestWindow::TestWindow() : window_(sim::CreateThreadWindow()) {}
TestWindow::~TestWindow() { Destroy(); }

void TestWindow::Destroy() {
  // Setting the handle to null afterwards makes a second call, such as the destructor's, do
  // nothing. Otherwise it could destroy a later window that was given the same handle value.
  if (window_ != nullptr) sim::DestroyThreadWindow(window_);
  window_ = nullptr;
}

std::vector<Message> TestWindow::Messages() {
  sim::PumpMessages();
  std::vector<Message> messages;
  // The simulation keeps one list for all windows, so this window's messages are picked out by
  // handle. Here received_ stays empty.
  for (const sim::PostedMessage& posted : sim::PostedMessages()) {
    if (posted.window == window_) messages.push_back({posted.message, posted.wParam, posted.lParam});
  }
  return messages;
}

MountedTree::MountedTree(const std::vector<std::string>& relatives) {
  std::random_device random;
  root_ = std::filesystem::temp_directory_path() / ("quillon-tree-" + std::to_string(random()));
  std::filesystem::create_directories(root_);
  // Create joins its argument to root_, so the folder has to be set and made before this loop.
  for (const std::string& relative : relatives) Create(relative);
  MountedRoot() = root_;
  sim::Mount(u"C:", root_.string());
}

MountedTree::~MountedTree() {
  // Emptied first, so that a later Reset does not mount a folder that is gone. The error code
  // keeps a failed removal from throwing out of the destructor.
  MountedRoot().clear();
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void MountedTree::Create(const std::string& relative) const {
  const std::filesystem::path path = root_ / relative;
  if (!relative.empty() && relative.back() == '/') {
    std::filesystem::create_directories(path);
    return;
  }
  // For "a/b.txt" this makes the folder a, and the file then holds its own relative path, the
  // seven characters "a/b.txt". A folder that exists already is no error.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << relative;
}

Text MountedTree::Path(std::u16string_view text) const { return Text(text); }

// The name is built from the member extension_, which must stay declared before name_ in the
// class. Stem "a" and extension ".jpg" give the name "a.jpg" and the path "C:\a.jpg".
DriveRootFile::DriveRootFile(const MountedTree& tree, std::u16string_view stem, std::u16string_view extension)
    : extension_(extension), name_(std::u16string(stem) + extension_) {
  const std::string name(name_.begin(), name_.end());  // the tests' names are ASCII
  file_ = tree.Root() / name;
  tree.Create(name);
}

DriveRootFile::~DriveRootFile() {
  std::error_code ignored;
  std::filesystem::remove(file_, ignored);
}

Text DriveRootFile::Path() const { return u"C:\\" + name_; }

}  // namespace quillon::control
