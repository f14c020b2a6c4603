// Every call a launch reaches, failing in turn: before the export returns a failure gives
// 0 and nothing more; after it, LaunchFailureMessage exactly when the launch's failure
// table says, at most once; and nothing is left behind.
#include <cstdint>
#include <set>
#include <vector>

#include "tests/faults/fault_sweep.h"

namespace quillon::fault_sweep {
namespace {

// Failures after which the chain goes on and launches all the same, without the neighbouring
// files or without the options.
const std::set<std::string, std::less<>> WithoutNeighbours{
    "CreateFileQueryWithOptions", "QueryInterface:ILauncherOptions2", "put_NeighboringFilesQuery"};
constexpr char LaunchWithOptions[] = "LaunchFileWithOptionsAsync";
constexpr char LaunchWithoutOptions[] = "LaunchFileAsync";
const std::vector<Schedule> AllSchedules{Schedule::Inline, Schedule::Late, Schedule::OutOfOrder, Schedule::Racing};
// A string reference that cannot be made is fatal by the library's own rule.
constexpr char StringReference[] = "WindowsCreateStringReference";

class LaunchOracle {
 public:
  // alreadyFailing: a call that fails in every run of the scenario.
  explicit LaunchOracle(const Recording& recording, std::string alreadyFailing = {})
      : recording_(recording), alreadyFailing_(std::move(alreadyFailing)) {
    for (const CallSite& site : recording.calls) {
      if (site.name == LaunchWithOptions || site.name == LaunchWithoutOptions) launchStarted_ = site.position;
    }
  }

  Expectation operator()(const CallSite& site, control::FaultMode mode) const {
    if (site.name == StringReference) return {true, {}};
    if (site.name == alreadyFailing_) return {false, {recording_.outcome}};
    Outcome outcome;
    outcome.result = 1;
    if (mode == control::FaultMode::ThroughOperation) {
      // A lookup or a launch that ends in error: reported once; a failed launch is still a
      // launch that was started.
      if (site.name == LaunchWithOptions || site.name == LaunchWithoutOptions) {
        outcome.launches = recording_.outcome.launches;
        outcome.launches.front().failed = true;
      }
      outcome.failureMessages = 1;
      return {false, {outcome}};
    }
    if (site.position < recording_.callsAtReturn) {
      // Before the export returned: 0, with nothing started that would report back.
      outcome.result = 0;
      outcome.fileNotFound = site.name == "GetFileAttributesW" ? 1 : 0;
      return {false, {outcome}};
    }
    if (WithoutNeighbours.contains(site.name)) {
      outcome = recording_.outcome;  // the chain goes on as it would, without neighbours
      for (LaunchSeen& launch : outcome.launches) launch.neighbours.clear();
    } else if (site.name == "PostMessageW") {
      outcome = recording_.outcome;  // its result is not examined: the report is lost, nothing more
      outcome.failureMessages = 0;
    } else if (site.name == LaunchWithOptions) {
      outcome.launches.push_back(LaunchSeen{});  // without options, so without neighbours
    } else {
      // Every other failure in the chain ends it, reported; once the launch has been
      // started, it goes on all the same.
      outcome.failureMessages = 1;
      if (site.position > launchStarted_) outcome.launches = recording_.outcome.launches;
    }
    return {false, {outcome}};
  }

 private:
  const Recording& recording_;
  std::string alreadyFailing_;
  std::size_t launchStarted_ = SIZE_MAX;
};

// A photo with its neighbours and an extension filter: the preparation's activations,
// existence check, query options and both lookups; the chain's query, launch and its end.
TEST_F(FaultSweep, EveryCallOfALaunchFailingInTurn) {
  Create({"Photos/b.jpg", "Photos/a.png", "Photos/notes.txt"});
  const Export launch = [](const test_support::LibraryModule& module) {
    return module.LaunchImageViewer(ScenarioWindow(), u"C:\\Photos\\b.jpg", u"\".jpg\" OR \".png\"");
  };
  const Recording recording = Record(launch);
  ASSERT_EQ(Describe(recording.outcome),
            "result 1; launch with options, neighbours [ a.png b.jpg ]; 0 failure messages");
  const LaunchOracle oracle(recording);
  const Figures figures = Sweep("launch", launch, recording, AllSchedules, oracle);
  EXPECT_GT(figures.faultPoints, 0u);
}

// The same launch with the options refused, so that the launch without them is reached.
TEST_F(FaultSweep, EveryCallOfALaunchWithoutOptionsFailingInTurn) {
  Create({"Photos/b.jpg", "Photos/a.png"});
  Standing([] { control::FailCallsFrom(LaunchWithOptions, 1, Failure); });
  const Export launch = [](const test_support::LibraryModule& module) {
    return module.LaunchImageViewer(ScenarioWindow(), u"C:\\Photos\\b.jpg", nullptr);
  };
  const Recording recording = Record(launch);
  ASSERT_EQ(Describe(recording.outcome), "result 1; launch without options, neighbours [ ]; 0 failure messages");
  const LaunchOracle oracle(recording, LaunchWithOptions);
  const Figures figures = Sweep("launch without options", launch, recording, AllSchedules, oracle);
  EXPECT_GT(figures.faultPoints, 0u);
}

// A launch whose file cannot be found, so that the failure report itself is reached.
TEST_F(FaultSweep, EveryCallOfAFailingLaunchFailingInTurn) {
  Create({"Photos/b.jpg"});
  Standing([] { control::FailCallsFrom("GetFileFromPathAsync", 1, Failure, control::FaultMode::ThroughOperation); });
  const Export launch = [](const test_support::LibraryModule& module) {
    return module.LaunchImageViewer(ScenarioWindow(), u"C:\\Photos\\b.jpg", nullptr);
  };
  const Recording recording = Record(launch);
  ASSERT_EQ(Describe(recording.outcome), "result 1; 1 failure messages");
  const LaunchOracle oracle(recording, "GetFileFromPathAsync");
  const Figures figures = Sweep("failing launch", launch, recording, AllSchedules, oracle);
  EXPECT_GT(figures.faultPoints, 0u);
}

}  // namespace
}  // namespace quillon::fault_sweep
