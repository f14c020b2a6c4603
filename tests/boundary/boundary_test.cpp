// The two exports and the process-wide state over the boundary probe: the library module
// loaded afresh per test, the hand-over to the share pipeline and the launch observed
// through doubles, and the state reached directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime_api.h"
#include "sim/core/faults.h"
#include "sim/core/journal.h"
#include "sim/core/text.h"
#include "sim/runtime/control.h"
#include "tests/boundary/probe_access.h"
#include "tests/support/counted_fake.h"
#include "tests/support/library_module.h"

namespace {

using quillon::test_support::CountedFake;
using quillon::test_support::LibraryModule;

HWND Window(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }

std::u16string TextOf(const WCHAR* text) { return text == nullptr ? u"(none)" : std::u16string(text); }

std::vector<std::string> JournalEntriesStartingWith(const std::string& prefix) {
  std::vector<std::string> entries;
  for (const std::string& entry : quillon::sim::Journal()) {
    if (entry.compare(0, prefix.size(), prefix) == 0) entries.push_back(entry);
  }
  return entries;
}

WCHAR* NewText(const std::u16string& text) {
  auto* copy = new WCHAR[text.size() + 1];
  std::char_traits<WCHAR>::copy(copy, text.c_str(), text.size() + 1);
  return copy;
}

class BoundaryTest : public testing::Test {
 protected:
  void SetUp() override {
    quillon::sim::Reset();
    Load();
  }

  void TearDown() override {
    if (module_ != nullptr) {
      ForgetOwnedText();
      EXPECT_TRUE(module_->Unload());
    }
  }

  void Load() {
    module_ = std::make_unique<LibraryModule>(QUILLON_PROBE_PATH);
    ASSERT_TRUE(module_->Loaded()) << module_->Failure();
    auto access =
        reinterpret_cast<quillon::boundary_probe::AccessFunction>(module_->Find(quillon::boundary_probe::AccessName));
    ASSERT_NE(access, nullptr);
    state_ = access();
  }

  // The copies are freed only when a later call replaces them, never at unload; the test
  // frees them so that the leak checker sees only real leaks.
  void ForgetOwnedText() {
    for (WCHAR** text : {state_->pathListCopy, state_->shareTitle, state_->shareDescription}) {
      delete[] * text;
      *text = nullptr;
    }
  }

  int Share(HWND window, PCWSTR list, PCWSTR title, PCWSTR description) {
    return module_->ShareThisList(window, list, title, description);
  }

  std::unique_ptr<LibraryModule> module_;
  quillon::boundary_probe::Access* state_ = nullptr;
};

TEST_F(BoundaryTest, EveryLoadStartsWithTheStateAtLoad) {
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load == 0 ? "first load" : "loaded again");
    EXPECT_EQ(*state_->ownerWindow, nullptr);
    EXPECT_TRUE(*state_->firstShareCall);
    EXPECT_EQ(*state_->pathListCopy, nullptr);
    EXPECT_EQ(*state_->shareTitle, nullptr);
    EXPECT_EQ(*state_->shareDescription, nullptr);
    EXPECT_FALSE(state_->nextPathCursor->has_value());
    EXPECT_FALSE(*state_->cachedFolder);
    EXPECT_EQ(state_->dataRequestedToken->value, 0);
    EXPECT_FALSE(*state_->transferManagerInterop);
    EXPECT_FALSE(*state_->transferManager);
    EXPECT_FALSE(*state_->shareItems);
    EXPECT_FALSE(*state_->folderStatics);
    EXPECT_FALSE(*state_->fileStatics);
    EXPECT_FALSE(*state_->launcherStatics);
    EXPECT_FALSE(*state_->launchOptions);
    EXPECT_FALSE(*state_->neighbourQueryOptions);
    EXPECT_FALSE(*state_->pendingFileOperation);
    EXPECT_TRUE(state_->currentFolderPath->Empty());
    EXPECT_TRUE(state_->currentItemName->Empty());
    EXPECT_TRUE(state_->cachedFolderPath->Empty());

    // What one share call changes must not survive the unload.
    *state_->bindResult = 1;
    ASSERT_EQ(Share(Window(0x10), u"C:\\a.txt", u"t", u"d"), 1);
    ForgetOwnedText();
    ASSERT_TRUE(module_->Unload());
    Load();
  }
}

TEST_F(BoundaryTest, FailedBindingReturnsZeroChangesOnlyTheWindowAndIsTriedAgain) {
  CountedFake previousItems("previous items");
  state_->shareItems->Attach(previousItems.As<quillon::abi::IVector<quillon::abi::IStorageItem*>>());
  WCHAR* previousList = *state_->pathListCopy = NewText(u"C:\\old.txt");
  WCHAR* previousTitle = *state_->shareTitle = NewText(u"old title");
  WCHAR* previousDescription = *state_->shareDescription = NewText(u"old description");

  *state_->bindResult = 0;
  EXPECT_EQ(Share(Window(0x10), u"C:\\new.txt", u"new title", u"new description"), 0);
  EXPECT_EQ(*state_->ownerWindow, Window(0x10));
  EXPECT_TRUE(*state_->firstShareCall);
  EXPECT_EQ(state_->shareItems->Get(), previousItems.As<quillon::abi::IVector<quillon::abi::IStorageItem*>>());
  EXPECT_EQ(previousItems.References(), 1u);
  EXPECT_EQ(*state_->pathListCopy, previousList);
  EXPECT_EQ(*state_->shareTitle, previousTitle);
  EXPECT_EQ(*state_->shareDescription, previousDescription);
  EXPECT_EQ(TextOf(previousList), u"C:\\old.txt");
  EXPECT_TRUE(JournalEntriesStartingWith("walk").empty());

  *state_->bindResult = 1;
  EXPECT_EQ(Share(Window(0x20), u"C:\\new.txt", u"new title", u"new description"), 1);
  EXPECT_EQ(state_->handOver->bindWindow, Window(0x20));
  EXPECT_FALSE(*state_->firstShareCall);
  EXPECT_EQ(previousItems.References(), 0u);

  // Bound once: a later call with another window only stores that window.
  EXPECT_EQ(Share(Window(0x30), u"C:\\new.txt", u"", u""), 1);
  EXPECT_EQ(JournalEntriesStartingWith("bind").size(), 2u);
  EXPECT_EQ(*state_->ownerWindow, Window(0x30));
}

TEST_F(BoundaryTest, WindowIsStoredBeforeAnythingElse) {
  *state_->bindResult = 0;
  Share(Window(0x10), u"", u"", u"");
  EXPECT_EQ(state_->handOver->ownerAtBind, Window(0x10));

  *state_->launchResult = 0;
  module_->LaunchImageViewer(Window(0x20), u"C:\\x.png", nullptr);
  EXPECT_EQ(state_->handOver->ownerAtLaunch, Window(0x20));
  EXPECT_EQ(*state_->ownerWindow, Window(0x20));
}

TEST_F(BoundaryTest, ShareCopiesTheStringsAndStartsTheWalkOverTheCopy) {
  *state_->bindResult = 1;
  std::u16string list = u"  \"C:\\My Files\\a b.txt\" C:\\x.txt ";
  std::u16string title = u"Holiday";
  std::u16string description = u"";
  EXPECT_EQ(Share(Window(0x10), list.c_str(), title.c_str(), description.c_str()), 1);

  EXPECT_NE(*state_->pathListCopy, list.c_str());
  EXPECT_EQ(TextOf(*state_->pathListCopy), list);
  EXPECT_EQ(TextOf(*state_->shareTitle), title);
  // An empty description is copied too; only the data request leaves it unset.
  EXPECT_EQ(TextOf(*state_->shareDescription), u"");
  EXPECT_TRUE(*state_->shareItems);
  EXPECT_EQ(JournalEntriesStartingWith("walk"),
            std::vector<std::string>{"walk from 0 over " + quillon::sim::Utf8(list)});

  // The caller's buffers may change once the call has returned.
  list.assign(list.size(), u'#');
  EXPECT_EQ(TextOf(*state_->pathListCopy), u"  \"C:\\My Files\\a b.txt\" C:\\x.txt ");
}

TEST_F(BoundaryTest, EachShareStoresANewCollectionBeforeReleasingTheOldOne) {
  *state_->bindResult = 1;
  CountedFake previousItems("previous items");
  state_->shareItems->Attach(previousItems.As<quillon::abi::IVector<quillon::abi::IStorageItem*>>());
  previousItems.WhenReleased([&] {
    EXPECT_TRUE(*state_->shareItems);
    EXPECT_NE(state_->shareItems->Get(), previousItems.As<quillon::abi::IVector<quillon::abi::IStorageItem*>>());
  });

  ASSERT_EQ(Share(Window(0x10), u"C:\\a.txt", u"", u""), 1);
  EXPECT_EQ(previousItems.References(), 0u);

  // A collection that someone else still holds stays alive; it is simply no longer ours.
  quillon::abi::IVector<quillon::abi::IStorageItem*>* first = state_->shareItems->Get();
  first->AddRef();
  ASSERT_EQ(Share(Window(0x10), u"C:\\b.txt", u"", u""), 1);
  EXPECT_NE(state_->shareItems->Get(), first);
  UINT32 size = 1;
  EXPECT_EQ(first->get_Size(&size), S_OK);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(first->Release(), 0u);
}

TEST_F(BoundaryTest, MissingStringsAreTakenAsEmptyText) {
  *state_->bindResult = 1;
  EXPECT_EQ(Share(Window(0x10), nullptr, nullptr, nullptr), 1);
  for (WCHAR* copy : {*state_->pathListCopy, *state_->shareTitle, *state_->shareDescription}) {
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy[0], u'\0');
  }
  EXPECT_EQ(JournalEntriesStartingWith("walk"), std::vector<std::string>{"walk from 0 over "});
}

// Every allocation of a share call, made to fail one at a time: the call returns 0 and
// leaves the collection and the three copies as the call before left them.
TEST_F(BoundaryTest, RunningOutOfMemoryLeavesThePreviousShareInPlace) {
  *state_->bindResult = 1;
  ASSERT_EQ(Share(Window(0x10), u"C:\\old.txt", u"old title", u"old description"), 1);
  quillon::abi::IVector<quillon::abi::IStorageItem*>* items = state_->shareItems->Get();
  WCHAR* list = *state_->pathListCopy;
  WCHAR* title = *state_->shareTitle;
  WCHAR* description = *state_->shareDescription;
  const std::size_t walks = JournalEntriesStartingWith("walk").size();

  unsigned failures = 0;
  for (unsigned occurrence = 1;; ++occurrence) {
    SCOPED_TRACE("allocation " + std::to_string(occurrence));
    state_->failAllocation(occurrence);
    const int result = Share(Window(0x20), u"C:\\new.txt", u"new title", u"new description");
    const bool failed = state_->allocationFailed();
    state_->failAllocation(0);
    if (!failed) {
      EXPECT_EQ(result, 1);
      break;
    }
    ++failures;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(state_->shareItems->Get(), items);
    EXPECT_EQ(*state_->pathListCopy, list);
    EXPECT_EQ(*state_->shareTitle, title);
    EXPECT_EQ(*state_->shareDescription, description);
    EXPECT_EQ(TextOf(list), u"C:\\old.txt");
    EXPECT_EQ(TextOf(title), u"old title");
    EXPECT_EQ(TextOf(description), u"old description");
    EXPECT_EQ(JournalEntriesStartingWith("walk").size(), walks);
  }
  EXPECT_EQ(TextOf(*state_->pathListCopy), u"C:\\new.txt");
  // Each result the successful call left in place of the previous one is a block of its
  // own, made while the previous one was still held: an allocation each, and each of the
  // call's allocations failed in turn above.
  const bool renewed[] = {state_->shareItems->Get() != items, *state_->pathListCopy != list,
                          *state_->shareTitle != title, *state_->shareDescription != description};
  const auto newBlocks = static_cast<unsigned>(std::count(std::begin(renewed), std::end(renewed), true));
  EXPECT_EQ(newBlocks, std::size(renewed));
  EXPECT_GE(failures, newBlocks);
}

struct LaunchCase {
  const char* label;
  int prepared;
  const WCHAR* filter;
};

class LaunchHandOver : public BoundaryTest, public testing::WithParamInterface<LaunchCase> {};

TEST_P(LaunchHandOver, PassesPathAndFilterUnchangedAndReturnsThePreparationsResult) {
  const LaunchCase& c = GetParam();
  *state_->launchResult = c.prepared;
  const WCHAR* file = u"C:\\Pictures\\a.jpg";
  EXPECT_EQ(module_->LaunchImageViewer(Window(0x40), file, c.filter), c.prepared);
  EXPECT_EQ(state_->handOver->launchFile, file);
  EXPECT_EQ(state_->handOver->launchFilter, c.filter);
  EXPECT_EQ(*state_->ownerWindow, Window(0x40));
  // The launch neither binds the share sheet nor touches the share state.
  EXPECT_TRUE(JournalEntriesStartingWith("bind").empty());
  EXPECT_TRUE(*state_->firstShareCall);
}

INSTANTIATE_TEST_SUITE_P(Launches, LaunchHandOver,
                         testing::Values(LaunchCase{"started", 1, u"\".jpg\",\".png\""},
                                         LaunchCase{"stopped_early", 0, nullptr}, LaunchCase{"empty_filter", 1, u""}),
                         [](const testing::TestParamInfo<LaunchCase>& info) { return info.param.label; });

// The twelve variables with a teardown, filled with objects and strings that report when
// they go.
class TeardownTest : public BoundaryTest {
 protected:
  template <template <class> class Holder, class Interface>
  void Place(Holder<Interface>* holder, std::unique_ptr<CountedFake>& fake, const char* name) {
    fake = std::make_unique<CountedFake>(name);
    holder->Attach(fake->As<Interface>());
    // The holder is emptied before its object is released.
    fake->WhenReleased([holder] { EXPECT_FALSE(*holder); });
  }

  void Fill() {
    Place(state_->transferManagerInterop, fakes_[0], "TransferManagerInterop");
    Place(state_->transferManager, fakes_[1], "TransferManager");
    Place(state_->shareItems, fakes_[2], "ShareItems");
    Place(state_->folderStatics, fakes_[3], "FolderStatics");
    Place(state_->fileStatics, fakes_[4], "FileStatics");
    Place(state_->launcherStatics, fakes_[5], "LauncherStatics");
    Place(state_->launchOptions, fakes_[6], "LaunchOptions");
    Place(state_->neighbourQueryOptions, fakes_[7], "NeighbourQueryOptions");
    Place(state_->pendingFileOperation, fakes_[8], "PendingFileOperation");
    Place(state_->cachedFolder, fakes_[9], "CachedFolder");
    state_->currentFolderPath->Set(u"CurrentFolderPath", 17);
    state_->currentItemName->Set(u"CurrentItemName", 15);
    state_->cachedFolderPath->Set(u"CachedFolderPath", 16);
    strings_ = {state_->currentFolderPath->Get(), state_->currentItemName->Get(), state_->cachedFolderPath->Get()};
  }

  std::unique_ptr<CountedFake> fakes_[10];
  std::vector<quillon::abi::HSTRING> strings_;
};

// What the journal shows of a teardown at unload.
const std::vector<std::string> TeardownInReverseDeclarationOrder{
    "delete-string CachedFolderPath",  "delete-string CurrentItemName",
    "delete-string CurrentFolderPath", "release PendingFileOperation",
    "release NeighbourQueryOptions",   "release LaunchOptions",
    "release LauncherStatics",         "release FileStatics",
    "release FolderStatics",           "release ShareItems",
    "release TransferManager",         "release TransferManagerInterop",
};

TEST_F(TeardownTest, UnloadTearsDownInReverseDeclarationOrder) {
  Fill();
  const std::size_t liveStrings = quillon::sim::LiveStrings();
  ForgetOwnedText();
  ASSERT_TRUE(module_->Unload());
  module_.reset();

  EXPECT_EQ(quillon::sim::Journal(), TeardownInReverseDeclarationOrder);
  EXPECT_EQ(quillon::sim::LiveStrings(), liveStrings - 3);
  // The walk empties the folder cache itself; unloading leaves it alone.
  EXPECT_EQ(fakes_[9]->References(), 1u);
}

TEST_F(TeardownTest, ProcessExitReleasesAndDeletesNothing) {
  Fill();
  const std::size_t liveStrings = quillon::sim::LiveStrings();
  ForgetOwnedText();
  ASSERT_TRUE(module_->UnloadAtProcessExit());
  module_.reset();

  EXPECT_TRUE(quillon::sim::Journal().empty());
  EXPECT_EQ(quillon::sim::LiveStrings(), liveStrings);
  for (const auto& fake : fakes_) EXPECT_EQ(fake->References(), 1u);
  for (quillon::abi::HSTRING string : strings_) WindowsDeleteString(string);
}

// Once the library has pinned its module, the host's FreeLibrary leaves it loaded and tears
// nothing down, and a collection handed out before runs its code when the platform releases
// it later on another thread; the real unload at the end of the test then tears down as
// usual. A pin that fails pins nothing, and FreeLibrary unloads at once.
TEST_F(TeardownTest, APinnedModuleOutlivesFreeLibraryAndWhatItHandedOutStillRuns) {
  struct PinCase {
    const char* label;
    bool loaderFails;
  };
  for (const PinCase& c : {PinCase{"pinned", false}, PinCase{"pin refused", true}}) {
    SCOPED_TRACE(c.label);
    quillon::sim::Reset();
    Fill();
    quillon::abi::IVector<quillon::abi::IStorageItem*>* handedOut = nullptr;
    ASSERT_EQ(state_->createVector(&handedOut), S_OK);
    if (c.loaderFails) quillon::sim::FailCall("GetModuleHandleExW", 1, E_FAIL);
    EXPECT_EQ(state_->pinModule(), !c.loaderFails);
    EXPECT_EQ(module_->Pinned(), !c.loaderFails);
    if (c.loaderFails) {
      // Nothing keeps the code: what the library handed out must go before it does.
      EXPECT_EQ(handedOut->Release(), 0u);
      ForgetOwnedText();
      EXPECT_TRUE(module_->Unload());
      EXPECT_EQ(quillon::sim::Journal(), TeardownInReverseDeclarationOrder);
      module_.reset();
      Load();
      continue;
    }

    ForgetOwnedText();
    EXPECT_FALSE(module_->Unload());
    EXPECT_TRUE(module_->InProcess());
    EXPECT_TRUE(quillon::sim::Journal().empty());
    for (const auto& fake : fakes_) EXPECT_EQ(fake->References(), 1u);

    UINT32 size = 1;
    ULONG left = 1;
    std::thread platform([&] {
      handedOut->get_Size(&size);
      left = handedOut->Release();
    });
    platform.join();
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(left, 0u);

    EXPECT_TRUE(module_->UnloadPinned());
    EXPECT_FALSE(module_->Pinned());
    EXPECT_EQ(quillon::sim::Journal(), TeardownInReverseDeclarationOrder);
    module_.reset();
    Load();
  }
}

// The process-exit note belongs to one loaded copy of the module; a copy loaded afterwards
// tears down as usual.
TEST_F(TeardownTest, ModuleLoadedAgainAfterAProcessExitDetachTearsDown) {
  ASSERT_TRUE(module_->UnloadAtProcessExit());
  Load();
  CountedFake options("LaunchOptions");
  state_->launchOptions->Attach(options.As<quillon::abi::ILauncherOptions>());
  ForgetOwnedText();
  ASSERT_TRUE(module_->Unload());
  module_.reset();
  EXPECT_EQ(options.References(), 0u);
}

}  // namespace
