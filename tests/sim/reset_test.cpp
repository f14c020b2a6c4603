// A reset puts the whole simulation back: after every part of it has been changed, a reset
// gives what the program saw at its start. The only test of its program, so that its first
// look is at a simulation nothing has touched yet.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "sim/core/journal.h"
#include "tests/sim/share_fakes.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/fake_storage_item.h"

namespace quillon::simtest {
namespace {

constexpr char16_t ExtraClass[] = u"Quillon.Test.ExtraClass";
constexpr HRESULT Aborted = static_cast<HRESULT>(0x80004004u);  // E_ABORT

std::atomic<int> actionsRun{0};

// What the simulation shows of each part of its state, by part.
using Seen = std::map<std::string, std::string>;

template <class Value>
void Note(Seen& seen, const char* part, const Value& value) {
  seen[part] = ::testing::PrintToString(value);
}

FakeIterable* OneItem() {
  return new FakeIterable({new test_support::FakeStorageItem(u"a.txt", u"C:\\a.txt", test_support::ItemKind::File)});
}

struct Shared {
  bool requestInsideTheCall = false;
  bool readByGetMany = false;
};

// Shares one item from window, a window of this thread's, as far as the sheet's mode goes.
Shared Share(HWND window) {
  Shared shared;
  auto* interop =
      Factory<abi::IDataTransferManagerInterop>(u"Windows.ApplicationModel.DataTransfer.DataTransferManager");
  void* found = nullptr;
  EXPECT_EQ(interop->GetForWindow(window, abi::IidOf<abi::IDataTransferManager>, &found), S_OK);
  auto* manager = static_cast<abi::IDataTransferManager*>(found);
  auto* request = new RequestHandler;
  request->title = u"Title";
  FakeIterable* items = OneItem();
  request->items = items;
  abi::EventRegistrationToken token{};
  EXPECT_EQ(manager->add_DataRequested(request, &token), S_OK);
  EXPECT_EQ(interop->ShowShareUIForWindow(window), S_OK);
  shared.requestInsideTheCall = request->invocations.load() != 0;
  sim::PumpMessages();
  sim::WaitUntilIdle();
  shared.readByGetMany = items->calls.getMany.load() > 0;
  manager->remove_DataRequested(token);
  manager->Release();
  interop->Release();
  request->Release();
  items->Release();
  return shared;
}

// Asks every part the same questions, lets go of all it made, and leaves what the answers
// changed (counts, records, the journal) to the next reset.
Seen Observe(std::u16string_view probeFile) {
  Seen seen;
  const int actionsBefore = actionsRun.load();
  // What stands before the probe makes any call.
  Note(seen, "call count", sim::CallCount("GetFileFromPathAsync"));
  Note(seen, "journal", sim::Journal());
  Note(seen, "sheets", sim::Sheets().size());
  Note(seen, "launches", sim::Launches().size());
  Note(seen, "held operations", sim::HeldOperations().size());
  Note(seen, "C: mounted", sim::HostPath(u"C:\\").has_value());
  Note(seen, "Z:", sim::HostPath(u"Z:\\").value_or("unmounted"));
  Note(seen, "originated errors", sim::OriginatedErrors());
  Note(seen, "posted messages", sim::PostedMessages().size());
  Note(seen, "debug output", sim::DebugOutput());
  Note(seen, "marshaler call", sim::LastMarshalerCall().name != nullptr);
  abi::IIterable<abi::IStorageItem*>* kept = sim::TakeSharedItems();
  Note(seen, "kept items", kept != nullptr);
  if (kept != nullptr) kept->Release();
  void* extra = nullptr;
  Note(seen, "extra class",
       RoGetActivationFactory(Text(ExtraClass).Get(), abi::IidOf<abi::IActivationFactory>, &extra));
  if (extra != nullptr) static_cast<abi::IUnknown*>(extra)->Release();

  sim::InstallRuntimeClasses();
  // A lookup: its call's faults and actions, the plans and the default completion.
  abi::IStorageFileStatics* files = Factory<abi::IStorageFileStatics>(u"Windows.Storage.StorageFile");
  abi::FileOperation* lookup = nullptr;
  Note(seen, "lookup", files->GetFileFromPathAsync(Text(probeFile).Get(), &lookup));
  Note(seen, "lookup held", sim::HeldOperations().size());
  sim::CompleteAllHeld();
  sim::WaitUntilIdle();
  abi::IStorageFile* file = nullptr;
  if (lookup != nullptr) {
    Note(seen, "lookup results", lookup->GetResults(&file));
    lookup->Release();
  }
  files->Release();
  Note(seen, "actions run", actionsRun.load() - actionsBefore);

  // Where a handler attached from a single-threaded apartment is called.
  sim::EnterApartment(sim::Apartment::SingleThreaded);
  abi::IStorageFolderStatics* folders = Factory<abi::IStorageFolderStatics>(u"Windows.Storage.StorageFolder");
  sim::PlanNextCompletion("GetFolderFromPathAsync", {.when = sim::Completion::AfterAttach});
  abi::FolderOperation* folderLookup = nullptr;
  if (folders->GetFolderFromPathAsync(Text(u"Z:\\").Get(), &folderLookup) == S_OK) {
    auto* handler = new RecordingHandler<abi::IStorageFolder*>;
    folderLookup->put_Completed(handler);
    sim::WaitUntilIdle();  // in the apartment: runs what its queue holds
    Note(seen, "handler on the attaching thread", handler->thread == std::this_thread::get_id());
    handler->Release();
    folderLookup->Release();
  }
  folders->Release();
  sim::LeaveApartment();

  // A launch from a thread that owns no window: refused only in strict mode.
  if (file != nullptr) {
    abi::ILauncherStatics* launcher = Factory<abi::ILauncherStatics>(u"Windows.System.Launcher");
    abi::LaunchOperation* launch = nullptr;
    Note(seen, "launch", launcher->LaunchFileAsync(file, &launch));
    if (launch != nullptr) launch->Release();
    launcher->Release();
    file->Release();
  }

  // A share from the window's own thread: the sheet's mode, and whether it keeps the items.
  const Shared shared = Share(sim::CreateThreadWindow());
  Note(seen, "request inside the call", shared.requestInsideTheCall);
  Note(seen, "read by GetMany", shared.readByGetMany);
  kept = sim::TakeSharedItems();
  Note(seen, "items kept by the sheet", kept != nullptr);
  if (kept != nullptr) kept->Release();

  Note(seen, "call order", sim::CallOrder());
  return seen;
}

// Changes every part of the state a reset puts back; window is one of this thread's.
void ChangeEverything(HWND window, const std::filesystem::path& folder, abi::FileOperation** heldLookup) {
  sim::InstallRuntimeClasses();
  abi::IStorageFileStatics* files = Factory<abi::IStorageFileStatics>(u"Windows.Storage.StorageFile");
  // Counted calls, a held operation and its record of the call order.
  sim::RecordCallOrder(true);
  sim::SetDefaultCompletion({.when = sim::Completion::Held});
  EXPECT_EQ(files->GetFileFromPathAsync(Text(u"Z:\\").Get(), heldLookup), S_OK);
  files->Release();
  // Faults, actions and plans on the probe's calls, whether the counts go back or not.
  const unsigned next = sim::CallCount("GetFileFromPathAsync") + 1;
  sim::FailCallsFrom("GetFileFromPathAsync", 1, E_FAIL);
  sim::DuringCall("GetFileFromPathAsync", 1, [] { ++actionsRun; });
  sim::DuringCall("GetFileFromPathAsync", next, [] { ++actionsRun; });
  sim::PlanCompletionsFrom("GetFileFromPathAsync", 1, {.when = sim::Completion::Inline, .failure = Aborted});
  // The share sheet, strict threads and delivery.
  sim::SetShareSheetMode(
      {.thread = sim::ShareSheetThread::WindowThread, .enumeration = sim::ShareEnumeration::GetMany, .batch = 2});
  sim::KeepSharedItems(true);
  sim::SetStrictThreads(reinterpret_cast<HWND>(std::uintptr_t{0x7E57}));
  sim::SetDelivery(sim::Delivery::CompletingThread);
  // Records (a sheet, whose items it keeps), the journal, the mount table and the
  // activation table.
  Share(window);
  sim::Note("changed");
  sim::Mount(u"C:", folder.string());
  sim::Mount(u"Z:", folder.string());
  abi::IActivationFactory* factory = nullptr;
  ASSERT_EQ(sim::GetRuntimeClassFactory(u"Windows.Storage.Search.QueryOptions", &factory), S_OK);
  sim::RegisterActivationFactory(ExtraClass, factory);
  factory->Release();
  // The runtime's records: an originated error, a posted message, debug output, a marshaler call.
  RoOriginateError(E_FAIL, nullptr);
  PostMessageW(window, 0x0400, 0, 0);
  OutputDebugStringW(u"changed\n");
  abi::IUnknown* marshaler = nullptr;
  ASSERT_EQ(CoCreateFreeThreadedMarshaler(nullptr, &marshaler), S_OK);
  abi::IMarshal* marshal = As<abi::IMarshal>(marshaler);
  marshal->DisconnectObject(0);
  marshal->Release();
  marshaler->Release();
}

TEST(SimulationReset, AfterEveryPartChangedGivesWhatAFreshStartGives) {
  std::random_device random;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quillon-reset-" + std::to_string(random()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "probe.txt") << "x";
  const std::u16string probeFile = sim::WindowsPath((folder / "probe.txt").string());
  ASSERT_EQ(probeFile.substr(0, 3), u"Z:\\");

  const Seen fresh = Observe(probeFile);
  sim::WaitUntilIdle();

  const HWND window = sim::CreateThreadWindow();
  abi::FileOperation* heldLookup = nullptr;
  ChangeEverything(window, folder, &heldLookup);
  const Seen changed = Observe(probeFile);
  sim::Reset();
  const Seen afterReset = Observe(probeFile);

  EXPECT_EQ(afterReset, fresh);
  // Every part was changed, each in a way the questions see.
  std::vector<std::string> unchanged;
  for (const auto& [part, answer] : fresh) {
    const auto seen = changed.find(part);
    if (seen != changed.end() && seen->second == answer) unchanged.push_back(part);
  }
  EXPECT_EQ(unchanged, std::vector<std::string>{}) << "the parts the change did not reach";
  // What a reset drops, seen directly: the data request queued for the window (the window
  // stays, as a host's windows do), the held operation.
  EXPECT_EQ(sim::PumpMessages(), 0u);
  EXPECT_TRUE(sim::PostToWindowThread(window, [] {}));
  EXPECT_TRUE(sim::HeldOperations().empty());
  if (heldLookup != nullptr) heldLookup->Release();

  sim::WaitUntilIdle();
  sim::Reset();
  EXPECT_EQ(sim::LiveObjects(), 0u) << "still alive: " << sim::LiveObjectsListing();
  EXPECT_EQ(test_support::LiveFakes().load(), 0);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quillon::simtest
