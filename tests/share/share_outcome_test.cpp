// A share's outcome in full through the exports, in both builds (under Wine on the shipped
// DLL): the sheet's whole record, a binding that fails at each of its steps and is tried
// again, a second window bound once, and a data request that comes after a newer share.
#include <iterator>
#include <string>
#include <vector>

#include "tests/scenarios/scenario_tables.h"
#include "tests/support/library_fixture.h"

namespace quillon::share_test {
namespace {

using Names = std::vector<std::u16string>;

using control::NamesOf;

std::vector<control::SheetRecord> SheetsOf(HWND window) {
  std::vector<control::SheetRecord> sheets;
  for (control::SheetRecord& sheet : control::Sheets()) {
    if (sheet.window == window) sheets.push_back(std::move(sheet));
  }
  return sheets;
}

class ShareOutcome : public control::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    Create(scenarios::ShareTree);
  }
};

// The window, the title and the description as given, and each item with its name, its
// full path and its kind, in the list's order, which is not the order of their names.
TEST_F(ShareOutcome, TheSheetReceivesEachEntryInListOrderWithItsPathAndKind) {
  ASSERT_EQ(Share(Window(), u"C:\\d\\c.txt C:\\d\\a.txt C:\\d\\sub C:\\d\\b.txt", u"Holiday", u"Three notes"), 1);
  control::PumpUntilIdle();
  EXPECT_EQ(control::CallCount("GetFolderFromPathAsync"), 1u);
  EXPECT_EQ(control::CallCount("GetItemAsync"), 4u);
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  const control::SheetRecord& sheet = sheets[0];
  EXPECT_EQ(sheet.window, Window());
  EXPECT_EQ(sheet.failure, "");
  EXPECT_TRUE(sheet.titleSet);
  EXPECT_EQ(sheet.title, u"Holiday");
  EXPECT_TRUE(sheet.descriptionSet);
  EXPECT_EQ(sheet.description, u"Three notes");
  struct Item {
    const char16_t* name;
    const char16_t* path;
    control::ItemKind kind;
  };
  const Item expected[] = {{u"c.txt", u"C:\\d\\c.txt", control::ItemKind::File},
                           {u"a.txt", u"C:\\d\\a.txt", control::ItemKind::File},
                           {u"sub", u"C:\\d\\sub", control::ItemKind::Folder},
                           {u"b.txt", u"C:\\d\\b.txt", control::ItemKind::File}};
  ASSERT_EQ(sheet.items.size(), std::size(expected));
  for (std::size_t at = 0; at < sheet.items.size(); ++at) {
    SCOPED_TRACE(at);
    EXPECT_EQ(sheet.items[at].name, expected[at].name);
    EXPECT_EQ(control::TextOf(sheet.items[at].path), Path(expected[at].path));
    EXPECT_EQ(sheet.items[at].kind, expected[at].kind);
  }
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(control::DebugOutput().empty());
}

// --- The binding, failed at each of its steps -------------------------------------------------

// The binding's platform calls in their order, each with a name of its own: the two
// factories, the window's manager, the pin (natively only: under Wine it is the system
// loader's, not a simulated call) and the data request's handler.
struct BindingStep {
  const char* name;
  std::string call;
};
std::vector<BindingStep> BindingSteps() {
  std::vector<BindingStep> steps = {
      {"FolderFactory", control::FactoryRequestOf("Windows.Storage.StorageFolder")},
      {"TransferManagerFactory",
       control::FactoryRequestOf("Windows.ApplicationModel.DataTransfer.DataTransferManager")},
      {"WindowsManager", "GetForWindow"}};
#if !defined(_WIN32)
  steps.push_back({"Pin", "GetModuleHandleExW"});
#endif
  steps.push_back({"DataRequestHandler", "add_DataRequested"});
  return steps;
}

class BindingFailure : public ShareOutcome, public testing::WithParamInterface<std::size_t> {};

// The share returns 0, takes no step past the failed one and shows nothing; the next share
// binds afresh and its sheet receives the data, an empty title reaching it as a single space.
TEST_P(BindingFailure, ReturnsZeroAndTheNextShareBindsAgain) {
  const std::vector<BindingStep> steps = BindingSteps();
  const std::size_t failed = GetParam();
  control::FailCall(steps[failed].call, 1, scenarios::ShareFailure);
  EXPECT_EQ(Share(Window(), u"C:\\d\\a.txt"), 0);
  control::PumpUntilIdle();
  EXPECT_TRUE(control::Sheets().empty());
  for (std::size_t step = 0; step < steps.size(); ++step) {
    EXPECT_EQ(control::CallCount(steps[step].call), step <= failed ? 1u : 0u) << steps[step].call;
  }
  EXPECT_EQ(control::CallCount("GetFolderFromPathAsync"), 0u);

  EXPECT_EQ(Share(Window(), u"C:\\d\\b.txt", u"", u""), 1);
  control::PumpUntilIdle();
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].failure, "");
  EXPECT_TRUE(sheets[0].titleSet);
  EXPECT_EQ(sheets[0].title, u" ");
  EXPECT_FALSE(sheets[0].descriptionSet);
  EXPECT_EQ(NamesOf(sheets[0]), Names{u"b.txt"});
  // One handler on the window's manager: the sheet's data request reached it once.
  EXPECT_EQ(control::CallCount("get_Request"), 1u);
  EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Steps, BindingFailure, testing::Range<std::size_t>(0, BindingSteps().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return std::string(BindingSteps()[info.param].name);
                         });

// --- Windows and their data requests --------------------------------------------------------------

// An empty list binds the window and shows nothing. A second window is bound once, with no
// factory asked again, and each window's sheets receive their own shares.
TEST_F(ShareOutcome, ASecondWindowIsBoundOnceAndItsSheetReceivesTheData) {
  const control::TestWindow second;
  ASSERT_NE(second.Handle(), nullptr);
  ASSERT_EQ(Share(Window(), u"   ", u"none"), 1);
  control::PumpUntilIdle();
  EXPECT_TRUE(control::Sheets().empty());
  ASSERT_EQ(Share(Window(), u"C:\\d\\a.txt", u"first"), 1);
  control::PumpUntilIdle();
  const unsigned factories = control::FactoryRequests();
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(Share(second.Handle(), u"C:\\d\\b.txt C:\\A\\x.txt", u"second"), 1);
    control::PumpUntilIdle();
  }
  ASSERT_EQ(Share(Window(), u"C:\\d\\c.txt", u"third"), 1);
  control::PumpUntilIdle();

  EXPECT_EQ(control::FactoryRequests(), factories);
  EXPECT_EQ(control::CallCount("GetForWindow"), 2u);
  EXPECT_EQ(control::CallCount("add_DataRequested"), 2u);
  const std::vector<control::SheetRecord> ofSecond = SheetsOf(second.Handle());
  ASSERT_EQ(ofSecond.size(), 2u);
  for (const control::SheetRecord& sheet : ofSecond) {
    EXPECT_EQ(sheet.failure, "");
    EXPECT_EQ(sheet.title, u"second");
    EXPECT_EQ(NamesOf(sheet), (Names{u"b.txt", u"x.txt"}));
  }
  const std::vector<control::SheetRecord> ofFirst = SheetsOf(Window());
  ASSERT_EQ(ofFirst.size(), 2u);
  EXPECT_EQ(ofFirst[0].title, u"first");
  EXPECT_EQ(NamesOf(ofFirst[0]), Names{u"a.txt"});
  EXPECT_EQ(ofFirst[1].title, u"third");
  EXPECT_EQ(NamesOf(ofFirst[1]), Names{u"c.txt"});
}

// The data request comes later, on the window's own thread when it takes its messages,
// after a newer share has started: it answers with the share that opened the sheet, not
// with the newer one, whose walk is still pending.
TEST_F(ShareOutcome, ALaterDataRequestAnswersWithTheShareThatOpenedTheSheet) {
  control::RaiseDataRequestsOnTheWindowsThread();
  ASSERT_EQ(Share(Window(), u"C:\\d\\a.txt C:\\A\\x.txt C:\\d\\b.txt", u"first"), 1);
  control::WaitUntilIdle();
  EXPECT_EQ(control::CallCount("get_Request"), 0u);
  control::SetDefaultCompletion({.when = control::Completion::Held});
  ASSERT_EQ(Share(Window(), u"C:\\B\\y.txt", u"second"), 1);
  control::PumpMessages();
  control::WaitUntilIdle();
  EXPECT_EQ(control::CallCount("get_Request"), 1u);

  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].failure, "");
  EXPECT_EQ(sheets[0].title, u"first");
  EXPECT_EQ(NamesOf(sheets[0]), (Names{u"a.txt", u"x.txt", u"b.txt"}));
}

}  // namespace
}  // namespace quillon::share_test
