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
#include "tests/boundary/probe_access.h"
#include "tests/support/counted_fake.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/library_module.h"
#include "tests/support/native_control.h"

namespace {

using quillon::test_support::CountedFake;
using quillon::test_support::LibraryModule;

HWND Window(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }

std::u16string TextOf(const WCHAR* text) { return text == nullptr ? u"(none)" : std::u16string(text); }

std::vector<std::string> JournalEntriesStartingWith(const std::string& prefix) {
  std::vector<std::string> entries;
  for (const std::string& entry : quillon::control::Journal()) {
    if (entry.compare(0, prefix.size(), prefix) == 0) entries.push_back(entry);
  }
  return entries;
}

using ItemVector = quillon::abi::IVector<quillon::abi::IStorageItem*>;

UINT32 SizeOf(ItemVector* items) {
  UINT32 size = 0xFFFFFFFF;
  EXPECT_EQ(items->get_Size(&size), S_OK);
  return size;
}

class BoundaryTest : public testing::Test {
 protected:
  void SetUp() override {
    quillon::control::ResetRuntime();
    Load();
  }

  void TearDown() override {
    if (module_ != nullptr) {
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

  int Share(HWND window, PCWSTR list, PCWSTR title, PCWSTR description) {
    return module_->ShareThisList(window, list, title, description);
  }

  // The double keeps the share handed over last as the latest share.
  quillon::share::ShareRequest* Latest() { return state_->handOver->share; }

  std::unique_ptr<LibraryModule> module_;
  quillon::boundary_probe::Access* state_ = nullptr;
};

TEST_F(BoundaryTest, EveryLoadStartsWithTheStateAtLoad) {
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load == 0 ? "first load" : "loaded again");
    EXPECT_EQ(state_->library->ownerWindow, nullptr);
    EXPECT_TRUE(state_->share->noBindingYet);
    EXPECT_FALSE(state_->share->transferManagerInterop);
    EXPECT_TRUE(state_->share->sheetBindings.Empty());
    EXPECT_FALSE(state_->share->latestShare);
    EXPECT_FALSE(state_->library->folderStatics);
    EXPECT_FALSE(state_->launch->fileStatics);
    EXPECT_FALSE(state_->launch->launcherStatics);
    EXPECT_FALSE(state_->launch->launchOptions);
    EXPECT_FALSE(state_->launch->neighbourQueryOptions);
    EXPECT_FALSE(state_->launch->pendingFileOperation);
    EXPECT_EQ(state_->handOver->shares, 0u);

    // What one share call changes must not survive the unload.
    *state_->bindResult = 1;
    ASSERT_EQ(Share(Window(0x10), u"C:\\a.txt", u"t", u"d"), 1);
    ASSERT_TRUE(module_->Unload());
    Load();
  }
}

TEST_F(BoundaryTest, FailedBindingReturnsZeroHandsNothingOverAndIsTriedAgain) {
  *state_->bindResult = 0;
  EXPECT_EQ(Share(Window(0x10), u"C:\\new.txt", u"new title", u"new description"), 0);
  EXPECT_EQ(state_->library->ownerWindow, Window(0x10));
  EXPECT_TRUE(state_->share->noBindingYet);
  EXPECT_EQ(state_->handOver->shares, 0u);
  EXPECT_FALSE(state_->share->latestShare);
  EXPECT_TRUE(JournalEntriesStartingWith("share").empty());

  *state_->bindResult = 1;
  EXPECT_EQ(Share(Window(0x20), u"C:\\new.txt", u"new title", u"new description"), 1);
  EXPECT_EQ(state_->handOver->bindWindow, Window(0x20));
  EXPECT_FALSE(state_->share->noBindingYet);
  EXPECT_EQ(state_->handOver->shares, 1u);

  // Bound once: a later call with another window does not bind from here again.
  EXPECT_EQ(Share(Window(0x30), u"C:\\new.txt", u"", u""), 1);
  EXPECT_EQ(JournalEntriesStartingWith("bind").size(), 2u);
  EXPECT_EQ(state_->library->ownerWindow, Window(0x30));
  EXPECT_EQ(state_->handOver->shares, 2u);
}

TEST_F(BoundaryTest, WindowIsStoredBeforeAnythingElse) {
  *state_->bindResult = 0;
  Share(Window(0x10), u"", u"", u"");
  EXPECT_EQ(state_->handOver->ownerAtBind, Window(0x10));

  *state_->launchResult = 0;
  module_->LaunchImageViewer(Window(0x20), u"C:\\x.png", nullptr);
  EXPECT_EQ(state_->handOver->ownerAtLaunch, Window(0x20));
  EXPECT_EQ(state_->library->ownerWindow, Window(0x20));
}

TEST_F(BoundaryTest, ShareHandsOverExactCopiesAndANewEmptyCollection) {
  *state_->bindResult = 1;
  std::u16string list = u"  \"C:\\My Files\\a b.txt\" C:\\x.txt ";
  std::u16string title = u"Holiday";
  std::u16string description = u"";
  EXPECT_EQ(Share(Window(0x10), list.c_str(), title.c_str(), description.c_str()), 1);

  quillon::share::ShareRequest* share = state_->handOver->share;
  ASSERT_NE(share, nullptr);
  EXPECT_NE(share->PathListCopy(), list.c_str());
  EXPECT_EQ(TextOf(share->PathListCopy()), list);
  EXPECT_EQ(TextOf(share->ShareTitle()), title);
  // An empty description is copied too; only the data request leaves it unset.
  EXPECT_EQ(TextOf(share->ShareDescription()), u"");
  ASSERT_NE(share->ShareItems(), nullptr);
  EXPECT_EQ(SizeOf(share->ShareItems()), 0u);
  EXPECT_EQ(JournalEntriesStartingWith("share"), std::vector<std::string>{"share of " + quillon::control::Utf8(list)});

  // The caller's buffers may change once the call has returned.
  list.assign(list.size(), u'#');
  EXPECT_EQ(TextOf(share->PathListCopy()), u"  \"C:\\My Files\\a b.txt\" C:\\x.txt ");

  // Every call hands over a collection of its own.
  EXPECT_EQ(Share(Window(0x10), u"C:\\b.txt", u"", u""), 1);
  EXPECT_NE(state_->handOver->share, share);
  EXPECT_NE(state_->handOver->share->ShareItems(), nullptr);
}

TEST_F(BoundaryTest, MissingStringsAreTakenAsEmptyText) {
  *state_->bindResult = 1;
  EXPECT_EQ(Share(Window(0x10), nullptr, nullptr, nullptr), 1);
  quillon::share::ShareRequest* share = state_->handOver->share;
  ASSERT_NE(share, nullptr);
  for (const WCHAR* copy : {share->PathListCopy(), share->ShareTitle(), share->ShareDescription()}) {
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy[0], u'\0');
  }
}

// Every allocation of a share call, made to fail one at a time: the call returns 0, hands
// nothing over and leaves the latest share as it was.
TEST_F(BoundaryTest, RunningOutOfMemoryHandsNothingOver) {
  *state_->bindResult = 1;
  ASSERT_EQ(Share(Window(0x10), u"C:\\old.txt", u"old title", u"old description"), 1);
  quillon::share::ShareRequest* previous = Latest();
  // Compared by address only once the new share has replaced (and freed) the previous one.
  const struct {
    const void* items;
    const WCHAR* list;
    const WCHAR* title;
    const WCHAR* description;
  } previousParts{previous->ShareItems(), previous->PathListCopy(), previous->ShareTitle(),
                  previous->ShareDescription()};
  const unsigned shares = state_->handOver->shares;

  unsigned failures = 0;
  for (unsigned occurrence = 1;; ++occurrence) {
    SCOPED_TRACE("allocation " + std::to_string(occurrence));
    int result = 0;
    bool failed = false;
    {
      const quillon::test_support::FailingAllocation failing(occurrence);
      result = Share(Window(0x20), u"C:\\new.txt", u"new title", u"new description");
      failed = failing.Happened();
    }
    if (!failed) {
      EXPECT_EQ(result, 1);
      break;
    }
    ++failures;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(state_->handOver->shares, shares);
    EXPECT_EQ(Latest(), previous);
    EXPECT_EQ(TextOf(previous->PathListCopy()), u"C:\\old.txt");
    EXPECT_EQ(TextOf(previous->ShareTitle()), u"old title");
    EXPECT_EQ(TextOf(previous->ShareDescription()), u"old description");
  }
  const quillon::share::ShareRequest* made = Latest();
  EXPECT_EQ(TextOf(made->PathListCopy()), u"C:\\new.txt");
  // Each part of the new share is a block of its own, made while the previous share was
  // still held: an allocation each, and each of the call's allocations failed in turn above.
  const bool renewed[] = {made != previous, made->ShareItems() != previousParts.items,
                          made->PathListCopy() != previousParts.list, made->ShareTitle() != previousParts.title,
                          made->ShareDescription() != previousParts.description};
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
  EXPECT_EQ(state_->library->ownerWindow, Window(0x40));
  // The launch neither binds the share sheet nor touches the share state.
  EXPECT_TRUE(JournalEntriesStartingWith("bind").empty());
  EXPECT_TRUE(state_->share->noBindingYet);
}

INSTANTIATE_TEST_SUITE_P(Launches, LaunchHandOver,
                         testing::Values(LaunchCase{"started", 1, u"\".jpg\",\".png\""},
                                         LaunchCase{"stopped_early", 0, nullptr}, LaunchCase{"empty_filter", 1, u""}),
                         [](const testing::TestParamInfo<LaunchCase>& info) { return info.param.label; });

// The variables with a teardown, filled with objects that report when they go: the latest
// share through an item in its collection, each window's binding through its manager.
class TeardownTest : public BoundaryTest {
 protected:
  template <template <class> class Holder, class Interface>
  void Place(Holder<Interface>* holder, std::unique_ptr<CountedFake>& fake, const char* name) {
    fake = std::make_unique<CountedFake>(name);
    holder->Attach(fake->As<Interface>());
    // The holder is emptied before its object is released.
    fake->WhenReleased([holder] { EXPECT_FALSE(*holder); });
  }

  void FillLaunchSide() {
    Place(&state_->share->transferManagerInterop, fakes_[0], "TransferManagerInterop");
    Place(&state_->library->folderStatics, fakes_[3], "FolderStatics");
    Place(&state_->launch->fileStatics, fakes_[4], "FileStatics");
    Place(&state_->launch->launcherStatics, fakes_[5], "LauncherStatics");
    Place(&state_->launch->launchOptions, fakes_[6], "LaunchOptions");
    Place(&state_->launch->neighbourQueryOptions, fakes_[7], "NeighbourQueryOptions");
    Place(&state_->launch->pendingFileOperation, fakes_[8], "PendingFileOperation");
  }

  void FillShareSide() {
    fakes_[1] = std::make_unique<CountedFake>("TransferManager");
    state_->addBinding(Window(0x10), fakes_[1]->As<quillon::abi::IDataTransferManager>());
    fakes_[1]->Release();  // the binding's reference is the only one left
    *state_->bindResult = 1;
    ASSERT_EQ(Share(Window(0x10), u"C:\\a.txt", u"", u""), 1);
    fakes_[2] = std::make_unique<CountedFake>("ShareItems");
    ASSERT_EQ(Latest()->ShareItems()->Append(fakes_[2]->As<quillon::abi::IStorageItem>()), S_OK);
    fakes_[2]->Release();
  }

  std::vector<std::string> Releases() { return JournalEntriesStartingWith("release"); }

  std::unique_ptr<CountedFake> fakes_[9];
};

// What the journal shows of a teardown at unload.
const std::vector<std::string> TeardownInReverseDeclarationOrder{
    "release PendingFileOperation", "release NeighbourQueryOptions", "release LaunchOptions",
    "release LauncherStatics",      "release FileStatics",           "release FolderStatics",
    "release ShareItems",           "release TransferManager",       "release TransferManagerInterop",
};

TEST_F(TeardownTest, UnloadTearsDownInReverseDeclarationOrder) {
  FillShareSide();
  FillLaunchSide();
  ASSERT_TRUE(module_->Unload());
  module_.reset();
  EXPECT_EQ(Releases(), TeardownInReverseDeclarationOrder);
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
    quillon::control::ResetRuntime();
    FillShareSide();
    FillLaunchSide();
    quillon::abi::IVector<quillon::abi::IStorageItem*>* handedOut = nullptr;
    ASSERT_EQ(state_->createVector(&handedOut), S_OK);
    if (c.loaderFails) quillon::control::FailCall("GetModuleHandleExW", 1, E_FAIL);
    EXPECT_EQ(state_->pinModule(), !c.loaderFails);
    EXPECT_EQ(module_->Pinned(), !c.loaderFails);
    if (c.loaderFails) {
      // Nothing keeps the code: what the library handed out must go before it does.
      EXPECT_EQ(handedOut->Release(), 0u);
      EXPECT_TRUE(module_->Unload());
      EXPECT_EQ(Releases(), TeardownInReverseDeclarationOrder);
      module_.reset();
      Load();
      continue;
    }

    EXPECT_FALSE(module_->Unload());
    EXPECT_TRUE(module_->InProcess());
    EXPECT_TRUE(Releases().empty());
    for (const auto& fake : fakes_) {
      if (fake) {
        EXPECT_EQ(fake->References(), 1u);
      }
    }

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
    EXPECT_EQ(Releases(), TeardownInReverseDeclarationOrder);
    module_.reset();
    Load();
  }
}

TEST_F(TeardownTest, ProcessExitReleasesNothing) {
  FillLaunchSide();
  ASSERT_TRUE(module_->UnloadAtProcessExit());
  module_.reset();

  EXPECT_TRUE(Releases().empty());
  for (const auto& fake : fakes_) {
    if (fake) {
      EXPECT_EQ(fake->References(), 1u);
    }
  }
}

// The process-exit note belongs to one loaded copy of the module; a copy loaded afterwards
// tears down as usual.
TEST_F(TeardownTest, ModuleLoadedAgainAfterAProcessExitDetachTearsDown) {
  ASSERT_TRUE(module_->UnloadAtProcessExit());
  Load();
  CountedFake options("LaunchOptions");
  state_->launch->launchOptions.Attach(options.As<quillon::abi::ILauncherOptions>());
  ASSERT_TRUE(module_->Unload());
  module_.reset();
  EXPECT_EQ(options.References(), 0u);
}

}  // namespace
