// The launch chain through the export: each row of its failure table with the message
// posted or not, at most once; the order that puts the query on the options before the
// launch; and a host that frees the library while a chain is pending.
#include <algorithm>
#include <functional>

#include "tests/launch/launch_fixture.h"

namespace quillon::launchtest {
namespace {

using Names = std::vector<std::u16string>;
const Names AllNeighbours{u"a.png", u"b.jpg", u"C.gif", u"notes.txt"};

struct ChainCase {
  const char* name;
  std::function<void()> arrange;
  bool launched;  // a launch was started
  bool withOptions;
  Names neighbours;
  bool posted;
  // Every handler of the chain runs on the host's thread, inside the call that attaches it.
  bool onHostThread = false;
};
void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }

class ChainRow : public LaunchTest, public testing::WithParamInterface<ChainCase> {};

TEST_P(ChainRow, LaunchesAndReportsAsTheTableSays) {
  const ChainCase& c = GetParam();
  c.arrange();
  ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg"), 1);
  sim::WaitUntilIdle();

  const std::vector<sim::LaunchRecord> launches = sim::Launches();
  ASSERT_EQ(launches.size(), c.launched ? 1u : 0u);
  if (c.launched) {
    EXPECT_EQ(launches[0].file, u"C:\\Photos\\b.jpg");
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

auto Fail(const char* name, unsigned occurrence = 1, sim::FaultMode mode = sim::FaultMode::AtOnce) {
  return [=] { sim::FailCall(name, occurrence, E_FAIL, mode); };
}
auto Plan(const char* call, sim::CompletionPlan plan) {
  return [=] { sim::PlanCompletion(call, 1, plan); };
}
void Nothing() {}

const ChainCase ChainCases[] = {
    ChainCase{"Launched", Nothing, true, true, AllNeighbours, false},
    ChainCase{"FolderLookupFailed",
              Fail("GetFolderFromPathAsync", 1, sim::FaultMode::ThroughOperation),
              false,
              false,
              {},
              true},
    ChainCase{"FolderLookupCancelled",
              Plan("GetFolderFromPathAsync", {sim::Completion::Worker, S_OK, true}),
              false,
              false,
              {},
              true},
    ChainCase{"NoQueryOperationsView", Fail("QueryInterface:IStorageFolderQueryOperations"), false, false, {}, true},
    ChainCase{"FileQueryNotMade", Fail("CreateFileQueryWithOptions"), true, true, {}, false},
    ChainCase{"NoSecondOptionsView", Fail("QueryInterface:ILauncherOptions2"), true, true, {}, false},
    ChainCase{"NeighbouringFilesQueryRefused", Fail("put_NeighboringFilesQuery"), true, true, {}, false},
    ChainCase{
        "FileLookupFailed", Fail("GetFileFromPathAsync", 1, sim::FaultMode::ThroughOperation), false, false, {}, true},
    ChainCase{"LaunchWithOptionsRefused", Fail("LaunchFileWithOptionsAsync"), true, false, {}, false},
    ChainCase{"BothLaunchesRefused",
              [] {
                Fail("LaunchFileWithOptionsAsync")();
                Fail("LaunchFileAsync")();
              },
              false,
              false,
              {},
              true},
    ChainCase{"LaunchEndedInError", Plan("LaunchFileWithOptionsAsync", {sim::Completion::Worker, E_ACCESSDENIED}), true,
              true, AllNeighbours, true},
    ChainCase{"LaunchEndedFalse", Plan("LaunchFileWithOptionsAsync", {sim::Completion::Inline, S_OK, false, false}),
              true, true, AllNeighbours, false},
    // A chain that cannot attach its next handler reports it.
    ChainCase{"FileHandlerNotAttached", Fail("put_Completed", 2), false, false, {}, true},
    ChainCase{"LaunchHandlerNotAttached", Fail("put_Completed", 3), true, true, AllNeighbours, true},
    // Completions inline and before the attach: the handler runs as soon as it is attached.
    ChainCase{"EverythingInline", [] { sim::SetDefaultCompletion({sim::Completion::Inline}); }, true, true,
              AllNeighbours, false, true},
    ChainCase{"EverythingBeforeAttach", [] { sim::SetDefaultCompletion({sim::Completion::BeforeAttach}); }, true, true,
              AllNeighbours, false, true},
    ChainCase{"EverythingAfterAttach", [] { sim::SetDefaultCompletion({sim::Completion::AfterAttach}); }, true, true,
              AllNeighbours, false}};

INSTANTIATE_TEST_SUITE_P(Rows, ChainRow, testing::ValuesIn(ChainCases),
                         [](const testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

// The same table in the simulation's strict mode, where the launcher refuses a launch called
// off the owner window's thread with E_ILLEGAL_METHOD_CALL. The chain launches from a
// completion handler: on the host's thread only when every operation completes before or
// inside the call that attaches its handler; otherwise on a platform thread, where both
// launch calls are refused and the failure is posted, once, as for a launch the platform
// refused. Operations here complete after the attach unless the row says otherwise.
class StrictChainRow : public ChainRow {};

TEST_P(StrictChainRow, OffTheWindowsThreadEveryRowEndsInOneFailureMessage) {
  const ChainCase& c = GetParam();
  const HWND window = sim::CreateThreadWindow();
  sim::SetStrictThreads(window);
  sim::SetDefaultCompletion({sim::Completion::AfterAttach});
  c.arrange();
  ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg", nullptr, window), 1);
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

INSTANTIATE_TEST_SUITE_P(StrictRows, StrictChainRow, testing::ValuesIn(ChainCases),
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
    slots_->failAllocation(allocation);
    CompleteHeldInOrder();
    EXPECT_TRUE(slots_->allocationFailed());
    slots_->failAllocation(0);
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
