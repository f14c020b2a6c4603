/*
 * Runs one call of an export against the simulated platform, turns what the platform recorded into
 * an Outcome, and checks that the unloaded library leaves nothing alive. A sweep builds on that:
 * one recorded run lists the platform calls, then further runs each fail one of them and compare
 * the outcome with those an oracle allows. The simulated platform's state and scenarioWindow are
 * shared by the whole process, so runs go one after another, and each sets both up before it loads
 * the module.
 */
#include "tests/faults/fault_sweep.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "launch/launch_failure_message.h"
#include "tests/support/native_control.h"
#include "tests/support/shown_text.h"

namespace quillon::fault_sweep {

namespace {

using quillon::launch::LaunchFailureMessage;
// Run sets this anew each time; the calls under test pass it and Observe checks sheets and
// messages against it.
HWND scenarioWindow = reinterpret_cast<HWND>(std::uintptr_t{0x10});
constexpr char16_t FileNotFound[] = u"File not found\n";

// Racing leaves the switch and gets the worker plan. Late and OutOfOrder share one plan, as they
// differ only in which held operation Drive completes first.
control::Plan PlanOf(Schedule schedule) {
  switch (schedule) {
    case Schedule::Inline:
      return {.when = control::Completion::Inline};
    case Schedule::Late:
    case Schedule::OutOfOrder:
      return {.when = control::Completion::Held};
    case Schedule::Racing:
      break;
  }
  return {.when = control::Completion::Worker};
}

// Completes what the schedule holds, one operation at a time, each once the one before it
// has been handled, and runs what waits in the queue of this thread's window; notes the
// names of the operations held.
void Drive(Schedule schedule, std::set<std::string>* heldNames) {
  // The held list is read afresh in each round, because completing one operation can start others
  // or post messages. Messages are pumped until none is left before the next completion, and the
  // loop ends only when the queue and the held list are both empty.
  for (;;) {
    control::WaitUntilIdle();
    if (control::PumpMessages()) continue;
    const std::vector<control::HeldOperation> held = control::HeldOperations();
    if (held.empty()) return;
    if (heldNames != nullptr) {
      for (const control::HeldOperation& operation : held) heldNames->insert(operation.call);
    }
    // With A, B and C held, Late completes A first and OutOfOrder completes C.
    const control::HeldOperation& next = schedule == Schedule::OutOfOrder ? held.back() : held.front();
    EXPECT_TRUE(control::CompleteHeld(next.id));
  }
}

}  // namespace

Outcome Observe(int result) {
  Outcome outcome;
  outcome.result = result;
  for (const control::SheetRecord& sheet : control::Sheets()) {
    // A title or description that was not set is stored as empty text, and its flag tells it from
    // one set to empty.
    SheetSeen seen{sheet.titleSet,
                   sheet.descriptionSet,
                   sheet.itemsSet,
                   sheet.titleSet ? sheet.title : u"",
                   sheet.descriptionSet ? sheet.description : u"",
                   {},
                   !sheet.failure.empty()};
    for (const control::SharedItem& item : sheet.items) seen.items.push_back(item.name);
    EXPECT_EQ(sheet.window, ScenarioWindow());
    outcome.sheets.push_back(std::move(seen));
  }
  for (const control::LaunchRecord& launch : control::Launches()) {
    // A launch counts as failed when its HRESULT is negative or it was cancelled.
    outcome.launches.push_back({launch.withOptions, launch.neighbours, launch.failure < 0 || launch.cancelled});
  }
  for (const control::PostedMessage& posted : control::PostedMessages()) {
    EXPECT_EQ(posted.window, ScenarioWindow());
    EXPECT_EQ(posted.message, LaunchFailureMessage);
    EXPECT_EQ(posted.wParam, 0u);
    EXPECT_EQ(posted.lParam, 0);
    ++outcome.failureMessages;
  }
  for (const std::u16string& output : control::DebugOutput()) {
    EXPECT_EQ(output, FileNotFound);
    ++outcome.fileNotFound;
  }
  return outcome;
}

namespace {

// A name that only counts the calls of more specific names ("RoGetActivationFactory" beside
// "RoGetActivationFactory:Windows.Storage.StorageFolder"): failing it fails one of those.
bool IsAlias(const std::string& name, const std::set<std::string>& names) {
  // The names are sorted, so a longer name with this prefix comes after it. For
  // "RoGetActivationFactory", 22 characters long, the next name matches in those 22 and has the
  // colon at index 22, so the short name is an alias.
  const auto next = names.upper_bound(name);
  return next != names.end() && next->size() > name.size() && next->compare(0, name.size(), name) == 0 &&
         (*next)[name.size()] == ':';
}

std::string Describe(const CallSite& site, control::FaultMode mode, Schedule schedule) {
  return site.name + " #" + std::to_string(site.occurrence) +
         (mode == control::FaultMode::AtOnce ? " failing at once" : " failing through its operation") + ", " +
         NameOf(schedule);
}

}  // namespace

HWND ScenarioWindow() { return scenarioWindow; }

const char* NameOf(Schedule schedule) {
  switch (schedule) {
    case Schedule::Inline:
      return "completing inline";
    case Schedule::Late:
      return "completing late";
    case Schedule::OutOfOrder:
      return "completing out of order";
    case Schedule::Racing:
      break;
  }
  return "completing on workers, racing the attach";
}

// Tests compare this text literally, so a change of wording here breaks their expected strings.
// File not found is said once, however many outputs were counted.
std::string Describe(const Outcome& outcome) {
  test_support::OutcomeText text(outcome.result);
  for (const SheetSeen& sheet : outcome.sheets) {
    text.Sheet(sheet.titleSet, sheet.title, sheet.descriptionSet, sheet.description, sheet.itemsSet, sheet.items,
               sheet.failed);
  }
  for (const LaunchSeen& launch : outcome.launches) text.Launch(launch.withOptions, launch.neighbours, launch.failed);
  text.FailureMessages(outcome.failureMessages);
  if (outcome.fileNotFound != 0) text.FileNotFound();
  return text.Text();
}

void FaultSweep::SetUp() {}

// Run returns early when the module does not load, before its own reset of the runtime; this one
// covers that case too.
void FaultSweep::TearDown() {
  control::ResetRuntime();
  control::DropModulePins();
}

void FaultSweep::Create(const std::vector<std::string>& relatives) {
  for (const std::string& relative : relatives) tree_.Create(relative);
}

std::optional<Outcome> FaultSweep::Run(const Export& call, Schedule schedule, const std::optional<Fault>& fault,
                                       Recording* recording) {
  control::Reset();
  control::SetDefaultCompletion(PlanOf(schedule));
  if (sheetThread_ == SheetThread::Window) {
    control::RaiseDataRequestsOnTheWindowsThread();
    scenarioWindow = control::CreateThreadWindow();
  } else {
    // The variable outlives a run, so the fixed handle is put back after a run that had a real
    // window.
    scenarioWindow = reinterpret_cast<HWND>(std::uintptr_t{0x10});
  }
  // Strings are compared with this count, taken before the module loads, while the other counts
  // must come down to zero.
  const std::size_t stringsAtStart = control::LiveStrings();

  test_support::LibraryModule module(QUILLON_FAULT_PROBE_PATH);
  if (!module.Loaded()) {
    ADD_FAILURE() << module.Failure();
    return std::nullopt;
  }
  // The standing arrangement comes before the recording starts, so calls it makes are not listed
  // as fault points.
  if (standing_) standing_();
  if (fault) control::FailCall(fault->site.name, fault->site.occurrence, Failure, fault->mode);
  if (recording != nullptr) control::RecordCallOrder(true);

  const int result = call(module);
  // Splits the recorded order: a call whose position is below this number was made before the
  // export returned.
  if (recording != nullptr) recording->callsAtReturn = control::CallOrder().size();
  std::set<std::string> heldNames;
  Drive(schedule, &heldNames);
  // Taken before the cleanup, whose completions must not count towards the outcome.
  const Outcome outcome = Observe(result);

  if (recording != nullptr) {
    std::map<std::string, unsigned> occurrences;
    const std::vector<std::string> order = control::CallOrder();
    for (std::size_t position = 0; position < order.size(); ++position) {
      // Occurrences count from 1 for each name: the order A, B, A gives A #1 at position 0, B #1
      // at 1 and A #2 at 2.
      recording->calls.push_back({order[position], ++occurrences[order[position]], position});
    }
    recording->asynchronous.assign(heldNames.begin(), heldNames.end());
    recording->outcome = outcome;
    control::RecordCallOrder(false);
  }

  // Whatever the platform still holds completes; then the library goes for real.
  control::SetDefaultCompletion({});
  control::CompleteAllHeld();
  control::WaitUntilIdle();
  EXPECT_TRUE(module.UnloadPinned()) << "the library stayed loaded";
  control::WaitUntilIdle();
  EXPECT_EQ(control::LiveStrings(), stringsAtStart) << "strings left behind";
  EXPECT_EQ(control::LiveTaskAllocations(), 0u) << "task memory left behind";
  EXPECT_EQ(control::LiveMarshalers(), 0u) << "marshalers left behind";
  control::ResetRuntime();  // releases the factories of the activation table
  EXPECT_EQ(control::LiveObjects(), 0u) << "still alive: " << control::LiveObjectsListing();
  return outcome;
}

// Late is needed here: it holds operations, and only names seen held are listed as asynchronous.
Recording FaultSweep::Record(const Export& call) {
  Recording recording;
  Run(call, Schedule::Late, std::nullopt, &recording);
  return recording;
}

Figures FaultSweep::Sweep(const char* scenario, const Export& call, const Recording& recording,
                          const std::vector<Schedule>& schedules, const Oracle& oracle) {
  std::set<std::string> names;
  for (const CallSite& site : recording.calls) names.insert(site.name);
  const auto asynchronous = [&](const std::string& name) {
    return std::find(recording.asynchronous.begin(), recording.asynchronous.end(), name) !=
           recording.asynchronous.end();
  };

  Figures figures;
  for (const CallSite& site : recording.calls) {
    if (IsAlias(site.name, names)) continue;
    ++figures.faultPoints;
    std::vector<control::FaultMode> modes{control::FaultMode::AtOnce};
    // Only a call seen held has an operation through which it can fail later.
    if (asynchronous(site.name)) modes.push_back(control::FaultMode::ThroughOperation);
    for (const control::FaultMode mode : modes) {
      const Expectation expected = oracle(site, mode);
      const Fault fault{site, mode};
      if (expected.fatal) {
        // The library's own choice for a failure it cannot go on from: the process ends
        // with the failure as its code, in the run's own process.
        ++figures.fatalPoints;
        ++figures.runs;
        // The run happens in a child process, so the counters are raised outside it. The exit code
        // is compared by its low byte: 0x80004005 gives 5.
        EXPECT_EXIT(Run(call, Schedule::Inline, fault, nullptr), testing::ExitedWithCode(Failure & 0xFF),
                    "RaiseException code=0x80004005")
            << scenario << ": " << Describe(site, mode, Schedule::Inline);
        continue;
      }
      for (const Schedule schedule : schedules) {
        ++figures.runs;
        SCOPED_TRACE(std::string(scenario) + ": " + Describe(site, mode, schedule));
        const std::optional<Outcome> outcome = Run(call, schedule, fault, nullptr);
        // Run has already reported the failed load.
        if (!outcome) continue;
        const bool allowed =
            std::find(expected.allowed.begin(), expected.allowed.end(), *outcome) != expected.allowed.end();
        EXPECT_TRUE(allowed) << "outcome: " << Describe(*outcome) << "\nallowed:" << [&] {
          std::string listed;
          for (const Outcome& one : expected.allowed) listed += "\n  " + Describe(one);
          return listed;
        }();
      }
    }
  }
  std::printf("%s: %zu fault points, %zu runs (%zu of them fatal by design, each in a process of its own)\n", scenario,
              figures.faultPoints, figures.runs, figures.fatalPoints);
  RecordProperty("fault_points", static_cast<int>(figures.faultPoints));
  RecordProperty("runs", static_cast<int>(figures.runs));
  return figures;
}

}  // namespace quillon::fault_sweep
