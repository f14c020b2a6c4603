// A launch's outcome through the export, in both builds (under Wine on the shipped DLL): the
// neighbours that each filter leaves the viewer, a file in a drive's root, a path naming a
// folder, a failure with no window to report to, what each launch lets go of, and a host
// that frees the library while a chain is pending.
#include <string>
#include <vector>

#include "launch/launch_failure_message.h"
#include "tests/scenarios/scenario_tables.h"
#include "tests/support/library_fixture.h"

namespace quillon::launchtest {
namespace {

using Names = std::vector<std::u16string>;
using launch::LaunchFailureMessage;

class LaunchOutcome : public control::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    Create(scenarios::LaunchTree);
  }

  // The messages posted to the host's window, each the failure message and nothing else.
  std::size_t FailureMessages() {
    const std::vector<control::Message> posted = Messages();
    for (const control::Message& message : posted) {
      EXPECT_EQ(message.message, LaunchFailureMessage);
      EXPECT_EQ(message.wParam, 0u);
      EXPECT_EQ(message.lParam, 0);
    }
    return posted.size();
  }
};

class NeighbourFilter : public LaunchOutcome, public testing::WithParamInterface<scenarios::FilterRow> {};

TEST_P(NeighbourFilter, DecidesTheNeighboursOfTheLaunchedFile) {
  const scenarios::FilterRow& row = GetParam();
  const control::Text filter = row.filter == nullptr ? control::Text() : control::TextOf(row.filter);
  ASSERT_EQ(Launch(Window(), scenarios::LaunchedFile, row.filter == nullptr ? nullptr : filter.c_str()), 1);
  control::PumpUntilIdle();
  const std::vector<control::LaunchRecord> launches = control::Launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(control::TextOf(launches[0].file), Path(scenarios::LaunchedFile));
  EXPECT_TRUE(launches[0].withOptions);
  EXPECT_EQ(launches[0].neighbours, row.neighbours);
  // The depth is set with a filter or without.
  EXPECT_EQ(control::CallCount("put_FolderDepth"), 1u);
  EXPECT_EQ(FailureMessages(), 0u);
  EXPECT_TRUE(control::DebugOutput().empty());
}

INSTANTIATE_TEST_SUITE_P(Filters, NeighbourFilter, testing::ValuesIn(scenarios::FilterRows),
                         [](const testing::TestParamInfo<scenarios::FilterRow>& info) { return info.param.name; });

// The folder text of a file in a drive root is «C:», which the platform refuses as a
// relative path; the folder lookup is given the root «C:\».
TEST_F(LaunchOutcome, AFileInADriveRootIsLaunchedWithItsNeighbours) {
  const control::DriveRootFile beach(tree_, u"beach", u".jpg");
  const control::DriveRootFile dunes(tree_, u"dunes", u".png");
  const control::Text filter = control::TextOf(u"\"" + beach.Extension() + u"\" OR \"" + dunes.Extension() + u"\"");
  ASSERT_EQ(module_->LaunchImageViewer(Window(), beach.Path().c_str(), filter.c_str()), 1);
  control::PumpUntilIdle();
  const std::vector<control::LaunchRecord> launches = control::Launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(control::TextOf(launches[0].file), beach.Path());
  EXPECT_EQ(launches[0].neighbours, (Names{beach.Name(), dunes.Name()}));
  EXPECT_EQ(FailureMessages(), 0u);
  EXPECT_TRUE(control::DebugOutput().empty());
}

// A folder exists, so it passes the existence check; its lookup as a file fails in the chain.
TEST_F(LaunchOutcome, APathNamingAFolderPassesTheCheckAndFailsInTheChain) {
  ASSERT_EQ(Launch(Window(), u"C:\\Photos\\sub"), 1);
  control::PumpUntilIdle();
  EXPECT_TRUE(control::DebugOutput().empty());
  EXPECT_TRUE(control::Launches().empty());
  EXPECT_EQ(FailureMessages(), 1u);
}

// A chain that fails for a call that gave no window has nobody to tell, not even the window
// of the call before.
TEST_F(LaunchOutcome, AFailureWithoutAWindowIsNotReported) {
  ASSERT_EQ(Launch(Window(), scenarios::LaunchedFile), 1);
  control::PumpUntilIdle();
  ASSERT_EQ(control::Launches().size(), 1u);
  control::FailCall("GetFolderFromPathAsync", 2, E_FAIL, control::FaultMode::ThroughOperation);
  const control::Text path = Path(scenarios::LaunchedFile);
  ASSERT_EQ(module_->LaunchImageViewer(nullptr, path.c_str(), nullptr), 1);
  control::PumpUntilIdle();
  EXPECT_EQ(control::CallCount("GetFolderFromPathAsync"), 2u);
  EXPECT_EQ(control::Launches().size(), 1u);
  EXPECT_EQ(FailureMessages(), 0u);
}

// Every launch lets go of what its chain used: later launches leave exactly what the first
// left, the slots' own.
TEST_F(LaunchOutcome, EachLaunchReleasesWhatItsChainUsed) {
  ASSERT_EQ(Launch(Window(), u"C:\\Photos\\b.jpg", control::TextOf(u"\".jpg\"").c_str()), 1);
  control::PumpUntilIdle();
  const control::Holdings afterOne = control::Held();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(Launch(Window(), u"C:\\Photos\\a.png", control::TextOf(u"\".png\"").c_str()), 1);
    control::PumpUntilIdle();
    EXPECT_EQ(control::Held(), afterOne);
  }
  EXPECT_EQ(control::Launches().size(), 4u);
  EXPECT_EQ(FailureMessages(), 0u);
}

// The library is pinned before its first handler is attached: a host that frees it while
// the chain is pending does not pull its code from under the handlers still to come.
TEST_F(LaunchOutcome, AHostThatFreesTheLibraryWhileAChainIsPendingDoesNotCrash) {
  control::SetDefaultCompletion({.when = control::Completion::Held});
  ASSERT_EQ(Launch(Window(), u"C:\\Photos\\b.jpg", control::TextOf(u"\".jpg\"").c_str()), 1);
  // The host's FreeLibrary leaves a pinned library in the process, its code callable.
  EXPECT_FALSE(module_->Unload());
  EXPECT_TRUE(module_->InProcess()) << "unloaded with a handler attached";
  // The lookups, then the launch, each held until a round here completes it.
  for (int round = 0; round < 3; ++round) {
    control::CompleteAllHeld();
    control::PumpUntilIdle();
  }
  EXPECT_EQ(control::CallCount("GetFolderFromPathAsync"), 1u);
  EXPECT_EQ(control::CallCount("GetFileFromPathAsync"), 1u);
  EXPECT_EQ(control::CallCount("LaunchFileWithOptionsAsync"), 1u);
  const std::vector<control::LaunchRecord> launches = control::Launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].neighbours, Names{u"b.jpg"});
  if (control::RecordsInFull) {
    EXPECT_TRUE(launches[0].finished);
  }
  EXPECT_EQ(FailureMessages(), 0u);
}

}  // namespace
}  // namespace quillon::launchtest
