// The launch chain through the export: each row of its failure table with the message
// posted or not, at most once; the order that puts the query on the options before the
// launch; and a host that frees the library while a chain is pending.
#include <algorithm>
#include <functional>
#include <optional>

#include "tests/launch/launch_fixture.h"
#include "tests/scenarios/scenario_tables.h"
#include "tests/scenarios/sim_completion.h"
#include "tests/support/failing_allocation.h"

namespace quillon::launchtest {
namespace {

using Names = std::vector<std::u16string>;
using ChainCase = scenarios::ChainRow;
const Names& AllNeighbours = scenarios::AllNeighbours;

// Puts the row's faults and plans on the platform.
void Arrange(const ChainCase& c) {
  if (c.everything) sim::SetDefaultCompletion({scenarios::SimCompletionOf(*c.everything)});
  for (const scenarios::Fault& fault : c.faults) {
    sim::FailCall(fault.call, fault.occurrence, scenarios::LaunchFailure,
                  fault.throughOperation ? sim::FaultMode::ThroughOperation : sim::FaultMode::AtOnce);
  }
  for (const scenarios::Plan& plan : c.plans) {
    sim::PlanCompletion(plan.call, 1,
                        {scenarios::SimCompletionOf(plan.when), plan.failure, plan.cancel, plan.launchResult});
  }
}

// A row, and the form in which handlers are called when the launch is made from a
// single-threaded apartment that pumps where it waits (none: from the test's own thread).
struct FormCase {
  const ChainCase* row;
  std::optional<sim::Delivery> delivery;
};
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.row->name; }

class ChainRow : public LaunchTest, public testing::WithParamInterface<FormCase> {
 protected:
  void TearDown() override {
    LaunchTest::TearDown();
    sim::LeaveApartment();
  }
};

TEST_P(ChainRow, LaunchesAndReportsAsTheTableSays) {
  const ChainCase& c = *GetParam().row;
  if (GetParam().delivery) {
    sim::SetDelivery(*GetParam().delivery);
    sim::EnterApartment(sim::Apartment::SingleThreaded);
  }
  Arrange(c);
  ASSERT_EQ(Launch(scenarios::LaunchedFile), 1);
  sim::WaitUntilIdle();

  const std::vector<sim::LaunchRecord> launches = sim::Launches();
  ASSERT_EQ(launches.size(), c.launched ? 1u : 0u);
  if (c.launched) {
    EXPECT_EQ(launches[0].file, scenarios::LaunchedFile);
    EXPECT_EQ(launches[0].withOptions, c.withOptions);
    EXPECT_EQ(launches[0].neighbours, c.neighbours);
  }
  const std::vector<sim::PostedMessage> posted = sim::PostedMessages();
  ASSERT_EQ(posted.size(), c.posted ? 1u : 0u);
  if (c.posted) {
    EXPECT_EQ(posted[0].window, Window(0x100));
    EXPECT_EQ(posted[0].message, LaunchFailureMessage);
    EXPECT_EQ(posted[0].wParam, 0u);
    EXPECT_EQ(posted[0].lParam, 0);
  }
}

std::vector<FormCase> Rows(std::optional<sim::Delivery> delivery) {
  std::vector<FormCase> rows;
  for (const ChainCase& row : scenarios::ChainRows) rows.push_back({&row, delivery});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, ChainRow, testing::ValuesIn(Rows({})),
                         [](const testing::TestParamInfo<FormCase>& info) { return info.param.row->name; });
// The same table from the thread of a single-threaded apartment, in each form in which the
// platform may call the handlers: the same outcome in both.
INSTANTIATE_TEST_SUITE_P(InItsApartment, ChainRow, testing::ValuesIn(Rows(sim::Delivery::RegisteringApartment)),
                         [](const testing::TestParamInfo<FormCase>& info) { return info.param.row->name; });
INSTANTIATE_TEST_SUITE_P(OnTheCompletingThread, ChainRow, testing::ValuesIn(Rows(sim::Delivery::CompletingThread)),
                         [](const testing::TestParamInfo<FormCase>& info) { return info.param.row->name; });

// A lookup that succeeds without a result is a lookup that failed: nothing is launched, and
// the failure is posted once.
class LookupGivingNothing : public LaunchTest, public testing::WithParamInterface<const char*> {};

TEST_P(LookupGivingNothing, IsAFailedLookup) {
  sim::PlanCompletion(GetParam(), 1, {.when = sim::Completion::Worker, .nullResult = true});
  ASSERT_EQ(Launch(scenarios::LaunchedFile), 1);
  sim::WaitUntilIdle();
  EXPECT_TRUE(sim::Launches().empty());
  EXPECT_EQ(Messages(), std::vector<UINT>{LaunchFailureMessage});
}

INSTANTIATE_TEST_SUITE_P(Lookups, LookupGivingNothing,
                         testing::Values("GetFolderFromPathAsync", "GetFileFromPathAsync"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The same table in the simulation's strict mode, where the launcher refuses a launch called
// off the owner window's thread with E_ILLEGAL_METHOD_CALL. The chain launches from a
// completion handler: on the host's thread only when every operation completes before or
// inside the call that attaches its handler; otherwise on a platform thread, where both
// launch calls are refused and the failure is posted, once, as for a launch the platform
// refused. Operations here complete after the attach unless the row says otherwise. The
// table is about the completing-thread form, which it keeps: called back in their
// apartment instead, from the window's thread, every row is normal (tests/threads).
class StrictChainRow : public LaunchTest, public testing::WithParamInterface<ChainCase> {};

TEST_P(StrictChainRow, OffTheWindowsThreadEveryRowEndsInOneFailureMessage) {
  const ChainCase& c = GetParam();
  sim::SetDelivery(sim::Delivery::CompletingThread);
  const HWND window = sim::CreateThreadWindow();
  sim::SetStrictThreads(window);
  sim::SetDefaultCompletion({sim::Completion::AfterAttach});
  Arrange(c);
  ASSERT_EQ(Launch(scenarios::LaunchedFile, nullptr, window), 1);
  sim::WaitUntilIdle();

  const std::vector<sim::LaunchRecord> launches = sim::Launches();
  const std::vector<sim::PostedMessage> posted = sim::PostedMessages();
  const bool launched = c.onHostThread && c.launched;
  ASSERT_EQ(launches.size(), launched ? 1u : 0u);
  if (launched) {
    EXPECT_EQ(launches[0].withOptions, c.withOptions);
    EXPECT_EQ(launches[0].neighbours, c.neighbours);
  }
  const bool reported = c.onHostThread ? c.posted : true;
  ASSERT_EQ(posted.size(), reported ? 1u : 0u);
  if (reported) {
    EXPECT_EQ(posted[0].window, window);
    EXPECT_EQ(posted[0].message, LaunchFailureMessage);
  }
  // Each refused launch call was made, and refused from the call itself.
  const std::vector<std::string> journal = sim::Journal();
  const auto refusals = std::count(journal.begin(), journal.end(), "launch refused off the owner window's thread");
  EXPECT_EQ(refusals == 0, c.onHostThread || !c.launched);
}

INSTANTIATE_TEST_SUITE_P(StrictRows, StrictChainRow, testing::ValuesIn(scenarios::ChainRows),
                         [](const testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

TEST_F(LaunchTest, FileLookupThatCompletesFirstStillWaitsForTheQuery) {
  sim::PlanCompletion("GetFileFromPathAsync", 1, {sim::Completion::BeforeAttach});
  sim::PlanCompletion("GetFolderFromPathAsync", 1, {sim::Completion::Held});
  ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg", u"\".png\" OR \".jpg\""), 1);
  sim::WaitUntilIdle();
  EXPECT_TRUE(sim::Launches().empty()) << "launched before the folder was resolved";
  EXPECT_EQ(CompleteHeldInOrder(), 1u);
  sim::WaitUntilIdle();
  const std::vector<sim::LaunchRecord> launches = sim::Launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].neighbours, (Names{u"a.png", u"b.jpg"}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(LaunchTest, TheMessageGoesToTheWindowOfTheLatestCallAndNeverToNone) {
  sim::PlanCompletion("GetFolderFromPathAsync", 1, {sim::Completion::Held, E_FAIL});
  sim::PlanCompletion("GetFolderFromPathAsync", 2, {sim::Completion::Held, E_FAIL});
  ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg", nullptr, Window(0x100)), 1);
  // A later call of either export changes the window the failure goes to.
  EXPECT_EQ(Launch(u"C:\\Photos\\missing.jpg", nullptr, Window(0x200)), 0);
  EXPECT_EQ(CompleteHeldInOrder(), 1u);
  const std::vector<sim::PostedMessage> posted = sim::PostedMessages();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].window, Window(0x200));

  ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg", nullptr, nullptr), 1);
  EXPECT_EQ(CompleteHeldInOrder(), 1u);
  EXPECT_EQ(sim::PostedMessages().size(), 1u) << "posted to a null window";
}

// A chain that cannot go on for want of a handler object reports it; the allocations of
// the chain are its two handlers, the file's and the launch's.
TEST_F(LaunchTest, AChainThatCannotMakeItsNextHandlerReportsIt) {
  sim::SetDefaultCompletion({sim::Completion::Held});
  for (unsigned allocation = 1; allocation <= 2; ++allocation) {
    SCOPED_TRACE("allocation " + std::to_string(allocation));
    const std::size_t messages = sim::PostedMessages().size();
    const std::size_t launches = sim::Launches().size();
    ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg"), 1);
    {
      const test_support::FailingAllocation failing(allocation);
      CompleteHeldInOrder();
      EXPECT_TRUE(failing.Happened());
    }
    EXPECT_EQ(sim::PostedMessages().size(), messages + 1);
    // The launch itself was started when only its handler was missing.
    EXPECT_EQ(sim::Launches().size(), launches + (allocation == 2 ? 1u : 0u));
  }
}

// The module is pinned before the first handler of a launch is attached, so a host that
// frees the library while the chain is pending does not pull its code from under it.
TEST_F(LaunchTest, AHostThatFreesTheLibraryWhileAChainIsPendingDoesNotCrash) {
  sim::SetDefaultCompletion({sim::Completion::Held});
  ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg", u"\".jpg\""), 1);
  EXPECT_TRUE(module_->Pinned());
  // The host's FreeLibrary: a pinned module stays, its code callable.
  EXPECT_FALSE(module_->Unload());
  EXPECT_TRUE(module_->InProcess());
  EXPECT_EQ(CompleteHeldInOrder(), 3u);
  const std::vector<sim::LaunchRecord> launches = sim::Launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].neighbours, Names{u"b.jpg"});
  EXPECT_TRUE(launches[0].finished);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(LaunchTest, APinThatFailsStopsThePreparationWithNothingAttached) {
  sim::FailCall("GetModuleHandleExW", 1, E_FAIL);
  EXPECT_EQ(Launch(u"C:\\Photos\\b.jpg"), 0);
  sim::WaitUntilIdle();
  EXPECT_FALSE(module_->Pinned());
  EXPECT_EQ(sim::CallCount("put_Completed"), 0u);
  EXPECT_TRUE(sim::Launches().empty());
  // The next call pins and launches.
  EXPECT_EQ(Launch(u"C:\\Photos\\b.jpg"), 1);
  sim::WaitUntilIdle();
  EXPECT_TRUE(module_->Pinned());
  EXPECT_EQ(sim::Launches().size(), 1u);
}

}  // namespace
}  // namespace quillon::launchtest
