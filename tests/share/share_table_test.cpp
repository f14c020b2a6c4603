// The share scenario table through the exports, as a host makes the shares, in both builds:
// what the walk looked up, what the sheet received and what was reported, for each
// completion the platform may choose, from either apartment, and under the platform's thread
// rules.
#include <optional>
#include <string>
#include <vector>

#include "tests/scenarios/arrange.h"
#include "tests/scenarios/scenario_tables.h"
#include "tests/support/library_fixture.h"

namespace quillon::share_test {
namespace {

using Scenario = scenarios::ShareScenario;

using control::NamesOf;

struct Case {
  const Scenario* scenario;
  scenarios::When completion;
  // In which form handlers are called when the share is made from a single-threaded
  // apartment that pumps where it waits; none: from a thread of the multithreaded apartment.
  std::optional<control::Delivery> delivery = {};
};

class ShareScenario : public control::LibraryFixture, public testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    Create(scenarios::ShareTree);
  }

  // After the row's share: the lookups it made, nothing reported, and the one sheet it
  // showed, to the host's window; none when the row shows none (or it showed another count).
  std::optional<control::SheetRecord> SheetOfTheRow(const Scenario& scenario) {
    EXPECT_EQ(control::CallCount("GetFolderFromPathAsync"), scenario.folderLookups);
    EXPECT_EQ(control::CallCount("GetItemAsync"), scenario.itemLookups);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(control::DebugOutput().empty());
    const std::vector<control::SheetRecord> sheets = control::Sheets();
    if (scenario.shown.empty()) {
      EXPECT_TRUE(sheets.empty());
      return std::nullopt;
    }
    EXPECT_EQ(sheets.size(), 1u);
    if (sheets.size() != 1) return std::nullopt;
    EXPECT_EQ(sheets[0].window, Window());
    return sheets[0];
  }
};

TEST_P(ShareScenario, LooksUpInListOrderAndShowsWhatWasFound) {
  const Scenario& scenario = *GetParam().scenario;
  if (GetParam().delivery) {
    control::SetDelivery(*GetParam().delivery);
    control::EnterSingleThreadedApartment();
  }
  control::SetDefaultCompletion({.when = GetParam().completion});
  scenarios::FailAsTheRowSays(scenario.faults, scenarios::ShareFailure);

  const auto share = [&] { return Share(Window(), scenario.list, u"Holiday", u"Two photos"); };
  EXPECT_EQ(GetParam().delivery ? share() : control::OnAThreadOfTheMultithreadedApartment(share), 1);
  control::PumpUntilIdle();

  const std::optional<control::SheetRecord> shown = SheetOfTheRow(scenario);
  if (!shown) return;
  const control::SheetRecord& sheet = *shown;
  EXPECT_EQ(sheet.failure, "");
  if (control::RecordsInFull) {
    EXPECT_TRUE(sheet.finished);
  }
  EXPECT_EQ(sheet.title, u"Holiday");
  EXPECT_EQ(sheet.description, u"Two photos");
  EXPECT_TRUE(sheet.descriptionSet);
  EXPECT_EQ(NamesOf(sheet), scenario.shown);
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const Scenario& scenario : scenarios::ShareScenarios) {
    for (const scenarios::When when : scenarios::ShareCompletions) cases.push_back({&scenario, when});
  }
  return cases;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return std::string(info.param.scenario->label) + "_" + scenarios::WhenName(info.param.completion);
}

INSTANTIATE_TEST_SUITE_P(Shares, ShareScenario, testing::ValuesIn(AllCases()), CaseName);

// The same table from the thread of a single-threaded apartment, in each form in which the
// platform may call the handlers: the same outcome in both.
std::vector<Case> CasesInEachForm() {
  std::vector<Case> cases;
  for (const control::Delivery delivery :
       {control::Delivery::RegisteringApartment, control::Delivery::CompletingThread}) {
    for (Case row : AllCases()) {
      row.delivery = delivery;
      cases.push_back(row);
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(FromAnApartment, ShareScenario, testing::ValuesIn(CasesInEachForm()),
                         [](const testing::TestParamInfo<Case>& info) {
                           const bool registering = info.param.delivery == control::Delivery::RegisteringApartment;
                           return CaseName(info) + (registering ? "_registering_apartment" : "_completing_thread");
                         });

// The same table under the platform's thread rules, where the sheet refuses
// ShowShareUIForWindow off the window's own thread. The walk shows the sheet from the
// handler that ends it: on the host's thread when every lookup completes inline or before
// its handler is attached. A completion on a worker, even one started by put_Completed,
// may beat put_Completed's return, and then the attaching thread runs the walk on: so
// with those the sheet comes from either thread, and each way must hold in full. The
// library goes on as it does without the rules: the lookups are the same, the refused
// sheet is not retried, and nothing is reported (no message, no debug output). The table
// is about the completing-thread form, which it keeps: called back in their apartment
// instead, from the window's thread, every row is normal (the thread matrix).
class StrictShareScenario : public ShareScenario {};

TEST_P(StrictShareScenario, ShowsTheSheetOnlyFromTheWindowsThreadAndReportsNothing) {
  const Scenario& scenario = *GetParam().scenario;
  const scenarios::When completion = GetParam().completion;
  control::SetDelivery(control::Delivery::CompletingThread);
  control::SetStrictThreads(Window());
  control::SetDefaultCompletion({.when = completion});
  scenarios::FailAsTheRowSays(scenario.faults, scenarios::ShareFailure);

  EXPECT_EQ(Share(Window(), scenario.list, u"Holiday", u"Two photos"), 1);
  control::PumpUntilIdle();

  const std::optional<control::SheetRecord> shown = SheetOfTheRow(scenario);
  if (!shown) return;
  const control::SheetRecord& sheet = *shown;
  if (control::RecordsInFull) {
    EXPECT_TRUE(sheet.finished);
  }
  const bool alwaysOnWindowThread =
      completion == scenarios::When::Inline || completion == scenarios::When::BeforeAttach;
  const bool onWindowThread = alwaysOnWindowThread || sheet.failure.empty();
  if (!onWindowThread) {
    EXPECT_EQ(sheet.failure, "refused off the window's thread");
    EXPECT_FALSE(sheet.titleSet);
    EXPECT_TRUE(sheet.items.empty());
    EXPECT_EQ(control::CallCount("get_Request"), 0u);
    return;
  }
  EXPECT_EQ(sheet.failure, "");
  EXPECT_EQ(sheet.title, u"Holiday");
  EXPECT_EQ(NamesOf(sheet), scenario.shown);
}

INSTANTIATE_TEST_SUITE_P(Strict, StrictShareScenario, testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace quillon::share_test
