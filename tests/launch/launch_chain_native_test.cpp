// The launch chain through the export, observed natively: lookups that give nothing, the
// order that puts the query on the options before the launch, the window the failure goes
// to, a chain that cannot make its handler, and a pin that fails (a host that frees the
// library while a chain is pending runs in both builds: launch_outcome_test.cpp).
#include <algorithm>
#include <functional>
#include <optional>

#include "tests/launch/launch_fixture.h"
#include "tests/scenarios/scenario_tables.h"
#include "tests/support/failing_allocation.h"

namespace quillon::launchtest {
namespace {

using Names = std::vector<std::u16string>;

// A lookup that succeeds without a result is a lookup that failed: nothing is launched, and
// the failure is posted once.
class LookupGivingNothing : public LaunchTest, public testing::WithParamInterface<const char*> {};

TEST_P(LookupGivingNothing, IsAFailedLookup) {
  control::PlanNullResult(GetParam(), 1, control::Completion::Worker);
  ASSERT_EQ(Launch(scenarios::LaunchedFile), 1);
  control::WaitUntilIdle();
  EXPECT_TRUE(control::Launches().empty());
  EXPECT_EQ(Messages(), std::vector<UINT>{LaunchFailureMessage});
}

INSTANTIATE_TEST_SUITE_P(Lookups, LookupGivingNothing,
                         testing::Values("GetFolderFromPathAsync", "GetFileFromPathAsync"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(LaunchTest, FileLookupThatCompletesFirstStillWaitsForTheQuery) {
  control::PlanCompletion("GetFileFromPathAsync", 1, {control::Completion::BeforeAttach});
  control::PlanCompletion("GetFolderFromPathAsync", 1, {control::Completion::Held});
  ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg", u"\".png\" OR \".jpg\""), 1);
  control::WaitUntilIdle();
  EXPECT_TRUE(control::Launches().empty()) << "launched before the folder was resolved";
  EXPECT_EQ(CompleteHeldInOrder(), 1u);
  control::WaitUntilIdle();
  const std::vector<control::LaunchRecord> launches = control::Launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].neighbours, (Names{u"a.png", u"b.jpg"}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(LaunchTest, TheMessageGoesToTheWindowOfTheLatestCallAndNeverToNone) {
  control::PlanCompletion("GetFolderFromPathAsync", 1, {control::Completion::Held, E_FAIL});
  control::PlanCompletion("GetFolderFromPathAsync", 2, {control::Completion::Held, E_FAIL});
  ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg", nullptr, Window(0x100)), 1);
  // A later call of either export changes the window the failure goes to.
  EXPECT_EQ(Launch(u"C:\\Photos\\missing.jpg", nullptr, Window(0x200)), 0);
  EXPECT_EQ(CompleteHeldInOrder(), 1u);
  const std::vector<control::PostedMessage> posted = control::PostedMessages();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].window, Window(0x200));

  ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg", nullptr, nullptr), 1);
  EXPECT_EQ(CompleteHeldInOrder(), 1u);
  EXPECT_EQ(control::PostedMessages().size(), 1u) << "posted to a null window";
}

// A chain that cannot go on for want of a handler object reports it; the allocations of
// the chain are its two handlers, the file's and the launch's.
TEST_F(LaunchTest, AChainThatCannotMakeItsNextHandlerReportsIt) {
  control::SetDefaultCompletion({control::Completion::Held});
  for (unsigned allocation = 1; allocation <= 2; ++allocation) {
    SCOPED_TRACE("allocation " + std::to_string(allocation));
    const std::size_t messages = control::PostedMessages().size();
    const std::size_t launches = control::Launches().size();
    ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg"), 1);
    {
      const test_support::FailingAllocation failing(allocation);
      CompleteHeldInOrder();
      EXPECT_TRUE(failing.Happened());
    }
    EXPECT_EQ(control::PostedMessages().size(), messages + 1);
    // The launch itself was started when only its handler was missing.
    EXPECT_EQ(control::Launches().size(), launches + (allocation == 2 ? 1u : 0u));
  }
}

TEST_F(LaunchTest, APinThatFailsStopsThePreparationWithNothingAttached) {
  control::FailCall("GetModuleHandleExW", 1, E_FAIL);
  EXPECT_EQ(Launch(u"C:\\Photos\\b.jpg"), 0);
  control::WaitUntilIdle();
  EXPECT_FALSE(module_->Pinned());
  EXPECT_EQ(control::CallCount("put_Completed"), 0u);
  EXPECT_TRUE(control::Launches().empty());
  // The next call pins and launches.
  EXPECT_EQ(Launch(u"C:\\Photos\\b.jpg"), 1);
  control::WaitUntilIdle();
  EXPECT_TRUE(module_->Pinned());
  EXPECT_EQ(control::Launches().size(), 1u);
}

}  // namespace
}  // namespace quillon::launchtest
