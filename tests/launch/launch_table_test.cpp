// The launch chain table through the export, in both builds: each row of its failure table
// with the launch started or not and the failure message posted or not, at most once; from
// either apartment, in each form in which the platform calls the handlers, and under the
// platform's thread rules.
#include <optional>
#include <string>
#include <vector>

#include "launch/launch_failure_message.h"
#include "tests/scenarios/arrange.h"
#include "tests/scenarios/scenario_tables.h"
#include "tests/support/library_fixture.h"

namespace quillon::launchtest {
namespace {

using ChainCase = scenarios::ChainRow;

using quillon::launch::LaunchFailureMessage;

// Puts the row's faults and plans on the platform.
void Arrange(const ChainCase& c) {
  if (c.everything) control::SetDefaultCompletion({*c.everything});
  scenarios::FailAsTheRowSays(c.faults, scenarios::LaunchFailure);
  scenarios::PlanAsTheRowSays(c.plans);
}

// A row, and the form in which handlers are called when the launch is made from a
// single-threaded apartment that pumps where it waits (none: from a thread of the
// multithreaded apartment).
struct FormCase {
  const ChainCase* row;
  std::optional<control::Delivery> delivery;
};
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.row->name; }

class LaunchTable : public control::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    Create(scenarios::LaunchTree);
  }
  int LaunchTheFile() { return Launch(Window(), scenarios::LaunchedFile); }
};

class ChainRow : public LaunchTable, public testing::WithParamInterface<FormCase> {};

TEST_P(ChainRow, LaunchesAndReportsAsTheTableSays) {
  const ChainCase& c = *GetParam().row;
  if (GetParam().delivery) {
    control::SetDelivery(*GetParam().delivery);
    control::EnterSingleThreadedApartment();
  }
  Arrange(c);
  const auto launch = [&] { return LaunchTheFile(); };
  ASSERT_EQ(GetParam().delivery ? launch() : control::OnAThreadOfTheMultithreadedApartment(launch), 1);
  control::PumpUntilIdle();

  const std::vector<control::LaunchRecord> launches = control::Launches();
  ASSERT_EQ(launches.size(), c.launched ? 1u : 0u);
  if (c.launched) {
    EXPECT_EQ(control::TextOf(launches[0].file), Path(scenarios::LaunchedFile));
    EXPECT_EQ(launches[0].withOptions, c.withOptions);
    EXPECT_EQ(launches[0].neighbours, c.neighbours);
  }
  const std::vector<control::Message> posted = Messages();
  ASSERT_EQ(posted.size(), c.posted ? 1u : 0u);
  if (c.posted) {
    EXPECT_EQ(posted[0].message, LaunchFailureMessage);
    EXPECT_EQ(posted[0].wParam, 0u);
    EXPECT_EQ(posted[0].lParam, 0);
  }
  EXPECT_TRUE(control::DebugOutput().empty());
}

std::vector<FormCase> Rows(std::optional<control::Delivery> delivery) {
  std::vector<FormCase> rows;
  for (const ChainCase& row : scenarios::ChainRows) rows.push_back({&row, delivery});
  return rows;
}

std::string RowName(const testing::TestParamInfo<FormCase>& info) { return info.param.row->name; }

INSTANTIATE_TEST_SUITE_P(Rows, ChainRow, testing::ValuesIn(Rows({})), RowName);
// The same table from the thread of a single-threaded apartment, in each form in which the
// platform may call the handlers: the same outcome in both.
INSTANTIATE_TEST_SUITE_P(InItsApartment, ChainRow, testing::ValuesIn(Rows(control::Delivery::RegisteringApartment)),
                         RowName);
INSTANTIATE_TEST_SUITE_P(OnTheCompletingThread, ChainRow, testing::ValuesIn(Rows(control::Delivery::CompletingThread)),
                         RowName);

// The same table under the platform's thread rules, where the launcher refuses a launch
// called off the owner window's thread with E_ILLEGAL_METHOD_CALL. The chain launches from a
// completion handler: on the host's thread when every operation completes before or inside
// the call that attaches its handler; otherwise on a platform thread, where both launch
// calls are refused and the failure is posted, once, as for a launch the platform refused.
// A completion on a worker, even one started by put_Completed, may beat put_Completed's
// return, and then the attaching thread, the host's, runs the chain on: so with those the
// chain ends on either thread, and each way must hold in full. Operations here complete
// after the attach unless the row says otherwise. The table is about the completing-thread
// form, which it keeps: called back in their apartment instead, from the window's thread,
// every row is normal (the thread matrix).
class StrictChainRow : public LaunchTable, public testing::WithParamInterface<ChainCase> {};

TEST_P(StrictChainRow, OffTheWindowsThreadEveryRowEndsInOneFailureMessage) {
  const ChainCase& c = GetParam();
  control::SetDelivery(control::Delivery::CompletingThread);
  control::SetStrictThreads(Window());
  control::SetDefaultCompletion({control::Completion::AfterAttach});
  Arrange(c);
  const auto launchCalls = [] {
    return control::CallCount("LaunchFileWithOptionsAsync") + control::CallCount("LaunchFileAsync");
  };
  ASSERT_EQ(LaunchTheFile(), 1);
  const unsigned launchCallsInTheCall = launchCalls();
  control::PumpUntilIdle();

  const std::vector<control::LaunchRecord> launches = control::Launches();
  const std::vector<control::Message> posted = Messages();
  // Each refused launch call was made, and refused from the call itself.
  const std::size_t refusals = control::JournalCount("launch refused off the owner window's thread");
  EXPECT_TRUE(control::DebugOutput().empty());
  if (refusals == 0) {
    // On the host's thread, so inside the host's call, the only time the library runs
    // there (a chain that never launches ends the same way on either thread).
    if (c.launched) {
      EXPECT_EQ(launchCalls(), launchCallsInTheCall) << "a launch off the window's thread was not refused";
    }
    ASSERT_EQ(launches.size(), c.launched ? 1u : 0u);
    if (c.launched) {
      EXPECT_EQ(launches[0].withOptions, c.withOptions);
      EXPECT_EQ(launches[0].neighbours, c.neighbours);
    }
    ASSERT_EQ(posted.size(), c.posted ? 1u : 0u);
  } else {
    // On a platform thread: refused, and reported once.
    EXPECT_FALSE(c.onHostThread);
    EXPECT_TRUE(c.launched);
    EXPECT_TRUE(launches.empty());
    ASSERT_EQ(posted.size(), 1u);
  }
  if (!posted.empty()) {
    EXPECT_EQ(posted[0].message, LaunchFailureMessage);
  }
}

INSTANTIATE_TEST_SUITE_P(StrictRows, StrictChainRow, testing::ValuesIn(scenarios::ChainRows),
                         [](const testing::TestParamInfo<ChainCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillon::launchtest
