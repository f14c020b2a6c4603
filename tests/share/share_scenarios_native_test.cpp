// Shares through the exports, as a host makes them, observed natively: lookups that give
// nothing, the folder cache, the sheet's window, the objects the data request and the
// bindings hold, and the accounting after unload (a failed binding, windows and a later
// data request run in both builds: share_outcome_test.cpp).
#include <optional>
#include <string>
#include <vector>

#include "platform/abi/datatransfer.h"
#include "tests/scenarios/scenario_tables.h"
#include "tests/share/share_fixture.h"

namespace quillon::share_test {
namespace {

const std::vector<std::string>& Tree = scenarios::ShareTree;
const HRESULT Failure = scenarios::ShareFailure;

std::string CompletionName(control::Completion completion) { return scenarios::WhenName(completion); }

// A lookup that succeeds without a result is a lookup that failed: an item is left out,
// a folder ends the walk without a sheet; for each completion.
struct NothingFound {
  const char* call;
  unsigned occurrence;
  std::vector<std::u16string> shown;  // empty: no sheet
};
void PrintTo(const NothingFound& row, std::ostream* out) { *out << row.call << " " << row.occurrence; }

class LookupGivingNothing : public ShareFixture,
                            public testing::WithParamInterface<std::tuple<NothingFound, control::Completion>> {};

TEST_P(LookupGivingNothing, CountsAsAFailedLookup) {
  const auto& [row, completion] = GetParam();
  Create(Tree);
  control::SetDefaultCompletion({.when = completion});
  control::PlanNullResult(row.call, row.occurrence, completion);
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\a.txt C:\\d\\b.txt C:\\A\\x.txt"), 1);
  control::WaitUntilIdle();
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  if (row.shown.empty()) {
    EXPECT_TRUE(sheets.empty());
    return;
  }
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(NamesOf(sheets[0]), row.shown);
}

INSTANTIATE_TEST_SUITE_P(Lookups, LookupGivingNothing,
                         testing::Combine(testing::Values(NothingFound{"GetItemAsync", 2, {u"a.txt", u"x.txt"}},
                                                          NothingFound{"GetFolderFromPathAsync", 1, {}},
                                                          NothingFound{"GetFolderFromPathAsync", 2, {}}),
                                          testing::Values(control::Completion::Worker, control::Completion::Inline)),
                         [](const testing::TestParamInfo<std::tuple<NothingFound, control::Completion>>& info) {
                           const NothingFound& row = std::get<0>(info.param);
                           return std::string(row.call) + std::to_string(row.occurrence) + "_" +
                                  CompletionName(std::get<1>(info.param));
                         });

// A walk that stopped on a failed folder leaves nothing cached for the next one, which looks
// its first folder up afresh even when it is the folder of the walk before.
TEST_F(ShareFixture, AfterAFailedFolderTheNextWalkLooksItsFirstFolderUpAfresh) {
  Create(Tree);
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\a.txt C:\\none\\b.txt"), 1);
  control::WaitUntilIdle();
  ASSERT_EQ(control::CallCount("GetFolderFromPathAsync"), 2u);
  ASSERT_EQ(Share(Window(0x10), u"C:\\none\\b.txt C:\\d\\b.txt"), 1);
  control::WaitUntilIdle();
  EXPECT_EQ(control::CallCount("GetFolderFromPathAsync"), 3u);
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\a.txt C:\\d\\c.txt"), 1);
  control::WaitUntilIdle();
  EXPECT_EQ(control::CallCount("GetFolderFromPathAsync"), 4u);
  ASSERT_EQ(control::Sheets().size(), 1u);
  EXPECT_EQ(NamesOf(control::Sheets()[0]), (std::vector<std::u16string>{u"a.txt", u"c.txt"}));
}

// The folder cache lives for one walk: a walk that reaches the end of its list, whether or
// not it shows a sheet, a malformed entry or a folder lookup that cannot be started (refused
// at once, or its handler not attached) lets go of the folder it holds, although the share
// itself stays the latest until the next call.
struct CacheCase {
  const char* label;
  std::u16string list;
  std::size_t sheets;
  unsigned folderLookups = 1;
  // The occurrence-th call of this name fails at once; none: nothing fails.
  const char* failing = nullptr;
  unsigned occurrence = 0;
};

void PrintTo(const CacheCase& cacheCase, std::ostream* out) { *out << cacheCase.label; }

class FolderCacheAtTheEnd : public ShareFixture, public testing::WithParamInterface<CacheCase> {};

TEST_P(FolderCacheAtTheEnd, HoldsNoFolder) {
  Create(Tree);
  if (GetParam().failing != nullptr) control::FailCall(GetParam().failing, GetParam().occurrence, Failure);
  ASSERT_EQ(Share(Window(0x10), GetParam().list), 1);
  control::WaitUntilIdle();
  EXPECT_EQ(control::CallCount("GetFolderFromPathAsync"), GetParam().folderLookups);
  EXPECT_EQ(control::Sheets().size(), GetParam().sheets);
  EXPECT_EQ(control::LiveObjectsByClass()["Windows.Storage.StorageFolder"], 0u) << control::LiveObjectsListing();
}

INSTANTIATE_TEST_SUITE_P(
    Walks, FolderCacheAtTheEnd,
    testing::Values(CacheCase{"ListEnd", u"C:\\d\\a.txt C:\\d\\b.txt", 1},
                    CacheCase{"ListEndWithNothingFound", u"C:\\d\\gone.txt", 0},
                    CacheCase{"MalformedEntry", u"C:\\d\\a.txt notes.txt C:\\d\\b.txt", 0},
                    // The second folder's: the first folder is the one cached.
                    CacheCase{"FolderLookupRefused", u"C:\\d\\a.txt C:\\A\\x.txt", 0, 2, "GetFolderFromPathAsync", 2},
                    // The folder's, the first item's, then the second folder's.
                    CacheCase{"FolderHandlerNotAttached", u"C:\\d\\a.txt C:\\A\\x.txt", 0, 2, "put_Completed", 3}),
    [](const testing::TestParamInfo<CacheCase>& info) { return std::string(info.param.label); });

// The sheet opens on the window of the latest call of either export when the walk ends,
// not on the window of the share's own call: a launch for another window while the walk
// is pending moves it there, and a launch with a null window means no sheet at all.
class SheetWindow : public ShareFixture, public testing::WithParamInterface<std::uintptr_t> {};

TEST_P(SheetWindow, IsTheLatestCallsWhenTheWalkEnds) {
  const HWND launchWindow = Window(GetParam());
  Create(Tree);
  control::SetDefaultCompletion({.when = control::Completion::Held});
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\a.txt"), 1);
  ASSERT_EQ(control::HeldOperations().size(), 1u);
  control::SetDefaultCompletion({.when = control::Completion::Worker});
  ASSERT_EQ(module_->LaunchImageViewer(launchWindow, u"C:\\d\\b.txt", nullptr), 1);
  control::CompleteAllHeld();
  control::WaitUntilIdle();
  ASSERT_EQ(control::Launches().size(), 1u);
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  if (launchWindow == nullptr) {
    EXPECT_TRUE(sheets.empty());
    return;
  }
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].window, launchWindow);
  EXPECT_EQ(NamesOf(sheets[0]), std::vector<std::u16string>{u"a.txt"});
}

INSTANTIATE_TEST_SUITE_P(LaunchWindows, SheetWindow, testing::Values(std::uintptr_t{0x30}, std::uintptr_t{0}),
                         [](const testing::TestParamInfo<std::uintptr_t>& info) {
                           return info.param == 0 ? "NullWindow" : "AnotherWindow";
                         });

TEST_F(ShareFixture, TheFirstBindingPinsTheModule) {
  Create(Tree);
  EXPECT_FALSE(control::ModulePinned(test_support::LibraryPath()));
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\a.txt"), 1);
  EXPECT_TRUE(control::ModulePinned(test_support::LibraryPath()));
}

TEST_F(ShareFixture, EmptyTitleReachesTheSheetAsASpaceAndEmptyDescriptionIsNotSet) {
  Create(Tree);
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\a.txt", u"", u""), 1);
  control::WaitUntilIdle();
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_TRUE(sheets[0].titleSet);
  EXPECT_EQ(sheets[0].title, u" ");
  EXPECT_FALSE(sheets[0].descriptionSet);
  EXPECT_EQ(sheets[0].failure, "");
  EXPECT_EQ(NamesOf(sheets[0]), std::vector<std::u16string>{u"a.txt"});
}

// Many windows, each bound once and each sheet answered with its own share, whatever the
// order they come back in: the table of bindings grows several times on the way.
TEST_F(ShareFixture, ManyWindowsAreEachBoundOnceAndAnsweredWithTheirOwnShare) {
  Create(Tree);
  control::SetDefaultCompletion({.when = control::Completion::Inline});
  constexpr std::uintptr_t Windows = 200;
  auto window = [](std::uintptr_t i) { return Window(0x10000 * (i + 1)); };
  auto title = [](std::uintptr_t i) { return u"share " + control::Utf16(std::to_string(i)); };
  for (std::uintptr_t i = 0; i < Windows; ++i) ASSERT_EQ(Share(window(i), u"C:\\d\\a.txt", title(i)), 1);
  for (std::uintptr_t i = Windows; i-- > 0;) ASSERT_EQ(Share(window(i), u"C:\\d\\b.txt", title(i)), 1);
  control::WaitUntilIdle();
  EXPECT_EQ(control::CallCount("GetForWindow"), Windows);
  EXPECT_EQ(control::CallCount("add_DataRequested"), Windows);
  for (std::uintptr_t i = 0; i < Windows; ++i) {
    const std::vector<control::SheetRecord> sheets = control::SheetsForWindow(window(i));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].title, title(i));
    EXPECT_EQ(NamesOf(sheets[0]), std::vector<std::u16string>{u"a.txt"});
    EXPECT_EQ(sheets[1].title, title(i));
    EXPECT_EQ(NamesOf(sheets[1]), std::vector<std::u16string>{u"b.txt"});
  }
}

// A window's binding lets go of the share that opened its sheet once the sheet has had its
// data, or could not be shown: after shares on two windows, only the latest share's item
// is still alive (the latest share is kept until the next call), not the first window's.
class WindowAfterItsSheet : public ShareFixture, public testing::WithParamInterface<bool> {};

TEST_P(WindowAfterItsSheet, KeepsNoShare) {
  const bool showingFails = GetParam();
  Create(Tree);
  if (showingFails) control::FailCall("ShowShareUIForWindow", 1, Failure);
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\a.txt C:\\d\\b.txt", u"first"), 1);
  control::WaitUntilIdle();
  ASSERT_EQ(Share(Window(0x20), u"C:\\d\\c.txt", u"second"), 1);
  control::WaitUntilIdle();
  ASSERT_EQ(control::Sheets().size(), showingFails ? 1u : 2u);
  EXPECT_EQ(NamesOf(control::Sheets().back()), std::vector<std::u16string>{u"c.txt"});
  EXPECT_EQ(control::LiveObjectsByClass()["Windows.Storage.StorageFile"], 1u) << control::LiveObjectsListing();
}

INSTANTIATE_TEST_SUITE_P(Sheets, WindowAfterItsSheet, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
  return info.param ? "ShowingFailed" : "DataRequestAnswered";
});

// A sheet the library did not open, on a window it has bound (one the host opens itself,
// or one of another copy of the library): the handler leaves its package untouched, and
// the library's own next sheet there is answered in full.
TEST_F(ShareFixture, ASheetTheLibraryDidNotOpenGetsNothingFromIt) {
  Create(Tree);
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\a.txt", u"Holiday", u"Two photos"), 1);
  control::WaitUntilIdle();
  const unsigned requests = control::CallCount("get_Request");

  abi::IActivationFactory* factory = nullptr;
  ASSERT_EQ(control::GetRuntimeClassFactory(u"Windows.ApplicationModel.DataTransfer.DataTransferManager", &factory),
            S_OK);
  abi::IDataTransferManagerInterop* interop = nullptr;
  ASSERT_EQ(factory->QueryInterface(abi::IidOf<abi::IDataTransferManagerInterop>, reinterpret_cast<void**>(&interop)),
            S_OK);
  factory->Release();
  EXPECT_EQ(interop->ShowShareUIForWindow(Window(0x10)), S_OK);
  interop->Release();
  control::WaitUntilIdle();

  std::vector<control::SheetRecord> sheets = control::SheetsForWindow(Window(0x10));
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_FALSE(sheets[1].titleSet);
  EXPECT_FALSE(sheets[1].descriptionSet);
  EXPECT_FALSE(sheets[1].itemsSet);
  EXPECT_EQ(control::CallCount("get_Request"), requests);

  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\b.txt", u"Later"), 1);
  control::WaitUntilIdle();
  sheets = control::SheetsForWindow(Window(0x10));
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[2].title, u"Later");
  EXPECT_EQ(NamesOf(sheets[2]), std::vector<std::u16string>{u"b.txt"});
}

// The data package keeps the first share's collection while the second share fills one
// of its own.
TEST_F(ShareFixture, ASecondShareWhileTheFirstPackageLivesGetsACollectionOfItsOwn) {
  Create(Tree);
  control::SetDefaultCompletion({.when = control::Completion::Inline});
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\a.txt C:\\d\\b.txt", u"first"), 1);
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\c.txt", u"second"), 1);
  control::WaitUntilIdle();
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].title, u"first");
  EXPECT_EQ(NamesOf(sheets[0]), (std::vector<std::u16string>{u"a.txt", u"b.txt"}));
  EXPECT_EQ(sheets[1].title, u"second");
  EXPECT_EQ(NamesOf(sheets[1]), std::vector<std::u16string>{u"c.txt"});
}

// The data request's objects are let go in the reverse of the order they were had: the
// property set, the data package, then the request.
TEST_F(ShareFixture, TheDataRequestLetsGoOfThePropertySetThePackageThenTheRequest) {
  Create(Tree);
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\a.txt", u"Holiday", u"Two photos"), 1);
  control::WaitUntilIdle();
  std::vector<std::string> releases;
  for (const std::string& event : control::Journal()) {
    if (event.rfind("release ", 0) == 0) releases.push_back(event);
  }
  EXPECT_EQ(releases, (std::vector<std::string>{"release Windows.ApplicationModel.DataTransfer.DataPackagePropertySet",
                                                "release Windows.ApplicationModel.DataTransfer.DataPackage",
                                                "release Windows.ApplicationModel.DataTransfer.DataRequest"}));
}

// A data request whose request, package or property set cannot be had: the handler sets
// what it can and the share goes on.
struct RequestFault {
  const char* call;
  bool titleSet;
  bool descriptionSet;
  bool itemsSet;
};

class DataRequestFault : public ShareFixture, public testing::WithParamInterface<RequestFault> {};

TEST_P(DataRequestFault, SetsWhatItCan) {
  Create(Tree);
  control::FailCall(GetParam().call, 1, Failure);
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\a.txt", u"Holiday", u"Two photos"), 1);
  control::WaitUntilIdle();
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].titleSet, GetParam().titleSet);
  EXPECT_EQ(sheets[0].descriptionSet, GetParam().descriptionSet);
  EXPECT_EQ(sheets[0].itemsSet, GetParam().itemsSet);

  // The next share is answered in full.
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\b.txt", u"Holiday", u""), 1);
  control::WaitUntilIdle();
  ASSERT_EQ(control::Sheets().size(), 2u);
  EXPECT_EQ(control::Sheets()[1].failure, "");
}

INSTANTIATE_TEST_SUITE_P(Calls, DataRequestFault,
                         testing::Values(RequestFault{"get_Request", false, false, false},
                                         RequestFault{"get_Data", false, false, false},
                                         RequestFault{"get_Properties", false, false, true},
                                         RequestFault{"put_Title", false, true, true},
                                         RequestFault{"SetStorageItemsReadOnly", true, true, false}),
                         [](const testing::TestParamInfo<RequestFault>& info) { return std::string(info.param.call); });

}  // namespace
}  // namespace quillon::share_test
