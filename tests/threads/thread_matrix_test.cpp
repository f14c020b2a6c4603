// The host's thread x the form in which the platform calls the library back x the thread
// rules, over the share scenario table and the launch chain table. The host's window
// belongs to the test's thread, a single-threaded apartment that pumps its messages (the
// UI thread of a file manager); the exports are called there, or from a thread of the
// multithreaded apartment. Each cell prints how many rows gave their normal outcome and
// what the others gave instead. Every row is normal without the rules, and with them from
// the UI thread when the platform calls the library back in the apartment it attached its
// handlers from; otherwise the rules refuse what the platform documents must be done on
// the window's thread. Every run, whatever its outcome, leaves every object released.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "launch/launch_failure_message.h"
#include "sim/classes/classes_control.h"
#include "sim/core/faults.h"
#include "sim/core/journal.h"
#include "sim/runtime/control.h"
#include "tests/scenarios/scenario_tables.h"
#include "tests/scenarios/sim_completion.h"
#include "tests/support/library_module.h"

namespace quillon::threadmatrix {
namespace {

using quillon::launch::LaunchFailureMessage;

struct Cell {
  bool uiThread;  // otherwise a thread of the multithreaded apartment
  sim::Delivery delivery;
  bool strict;
};

std::string CellName(const Cell& cell) {
  return std::string(cell.uiThread ? "ui_thread" : "mta_thread") +
         (cell.delivery == sim::Delivery::RegisteringApartment ? "_registering_apartment" : "_completing_thread") +
         (cell.strict ? "_strict" : "_lenient");
}

void FailAll(const std::vector<scenarios::Fault>& faults, HRESULT failure) {
  for (const scenarios::Fault& fault : faults) {
    sim::FailCall(fault.call, fault.occurrence, failure,
                  fault.throughOperation ? sim::FaultMode::ThroughOperation : sim::FaultMode::AtOnce);
  }
}

// The rows of one table in one cell: how many were normal, and what the others gave.
struct Tally {
  unsigned rows = 0;
  unsigned normal = 0;
  std::map<std::string, unsigned> deviations;

  void Add(const std::string& deviation) {
    ++rows;
    if (deviation.empty()) {
      ++normal;
    } else {
      ++deviations[deviation];
    }
  }
  std::string Text() const {
    std::ostringstream text;
    text << normal << "/" << rows << " normal";
    for (const auto& [deviation, count] : deviations) text << "; " << count << " " << deviation;
    return text.str();
  }
};

class ThreadMatrix : public testing::TestWithParam<Cell> {
 protected:
  void SetUp() override {
    std::random_device random;
    root_ = std::filesystem::temp_directory_path() / ("quillon-matrix-" + std::to_string(random()));
    for (const std::vector<std::string>* tree : {&scenarios::ShareTree, &scenarios::LaunchTree}) {
      for (const std::string& relative : *tree) {
        const std::filesystem::path path = root_ / relative;
        if (relative.back() == '/') {
          std::filesystem::create_directories(path);
          continue;
        }
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << relative;
      }
    }
  }
  void TearDown() override {
    sim::Reset();  // releases the factories in the activation table
    std::filesystem::remove_all(root_);
  }

  // A fresh platform and library, the window of this thread, the cell's form and rules.
  void Begin() {
    sim::Reset();
    sim::InstallRuntimeClasses();
    sim::Mount(u"C:", root_.string());
    liveAtStart_ = sim::LiveObjects();
    sim::SetDelivery(GetParam().delivery);
    sim::EnterApartment(sim::Apartment::SingleThreaded);
    window_ = sim::CreateThreadWindow();
    if (GetParam().strict) sim::SetStrictThreads(window_);
    module_ = std::make_unique<test_support::LibraryModule>();
    ASSERT_TRUE(module_->Loaded()) << module_->Failure();
  }

  // Calls the export from the cell's host thread.
  int Call(const std::function<int()>& call) {
    if (GetParam().uiThread) return call();
    int result = 0;
    std::thread([&] { result = call(); }).join();
    return result;
  }

  // The UI thread's message loop until the platform is idle and the queue empty.
  static void RunMessageLoop() {
    do {
      sim::WaitUntilIdle();
    } while (sim::PumpMessages() > 0);
  }

  // Unloads the library for real and checks that everything it was handed went back.
  void End(const std::string& row) {
    sim::SetDefaultCompletion({});
    sim::CompleteAllHeld();
    RunMessageLoop();
    module_->Unload();
    if (module_->InProcess()) {
      EXPECT_TRUE(module_->UnloadPinned()) << row;
    }
    module_.reset();
    RunMessageLoop();
    EXPECT_EQ(sim::LiveObjects(), liveAtStart_) << row << ": still alive: " << sim::LiveObjectsListing();
    sim::DropModulePins();
    sim::LeaveApartment();
  }

  // Empty when the share gave the row's normal outcome, otherwise what it gave.
  std::string Share(const scenarios::ShareScenario& scenario, scenarios::When when) {
    Begin();
    sim::SetDefaultCompletion({.when = scenarios::SimCompletionOf(when)});
    FailAll(scenario.faults, scenarios::ShareFailure);
    const int result =
        Call([&] { return module_->ShareThisList(window_, scenario.list.c_str(), u"Holiday", u"Two photos"); });
    RunMessageLoop();
    std::string deviation;
    const std::vector<sim::SheetRecord> sheets = sim::Sheets();
    if (result != 1) {
      deviation = "returned " + std::to_string(result);
    } else if (sim::CallCount("GetFolderFromPathAsync") != scenario.folderLookups ||
               sim::CallCount("GetItemAsync") != scenario.itemLookups) {
      deviation = "other lookups";
    } else if (scenario.shown.empty() != sheets.empty() || sheets.size() > 1) {
      deviation = "other sheets";
    } else if (!sheets.empty() && !sheets[0].failure.empty()) {
      deviation = "sheet " + sheets[0].failure;
    } else if (!sheets.empty()) {
      std::vector<std::u16string> names;
      for (const sim::SharedItem& item : sheets[0].items) names.push_back(item.name);
      if (names != scenario.shown || sheets[0].title != u"Holiday" || sheets[0].window != window_ ||
          !sheets[0].finished) {
        deviation = "other items";
      }
    }
    if (deviation.empty() && (!sim::PostedMessages().empty() || !sim::DebugOutput().empty())) {
      deviation = "reported something";
    }
    End(std::string(scenario.label) + "_" + scenarios::WhenName(when));
    return deviation;
  }

  // Empty when the launch gave the row's normal outcome, otherwise what it gave.
  std::string Launch(const scenarios::ChainRow& row) {
    Begin();
    // Completions after the attach unless the row says otherwise.
    sim::SetDefaultCompletion({sim::Completion::AfterAttach});
    if (row.everything) sim::SetDefaultCompletion({scenarios::SimCompletionOf(*row.everything)});
    FailAll(row.faults, scenarios::LaunchFailure);
    for (const scenarios::Plan& plan : row.plans) {
      sim::PlanCompletion(plan.call, 1,
                          {scenarios::SimCompletionOf(plan.when), plan.failure, plan.cancel, plan.launchResult});
    }
    const int result =
        Call([&] { return module_->LaunchImageViewer(window_, scenarios::LaunchedFile.c_str(), nullptr); });
    RunMessageLoop();
    std::string deviation;
    const std::vector<sim::LaunchRecord> launches = sim::Launches();
    const std::vector<sim::PostedMessage> posted = sim::PostedMessages();
    const std::vector<std::string> journal = sim::Journal();
    const bool refused = std::count(journal.begin(), journal.end(), "launch refused off the owner window's thread") > 0;
    if (result != 1) {
      deviation = "returned " + std::to_string(result);
    } else if (launches.size() != (row.launched ? 1u : 0u)) {
      deviation = refused ? "launch refused" : "other launches";
    } else if (row.launched &&
               (launches[0].withOptions != row.withOptions || launches[0].neighbours != row.neighbours ||
                launches[0].file != scenarios::LaunchedFile)) {
      deviation = "other neighbours";
    } else if (posted.size() != (row.posted ? 1u : 0u)) {
      deviation = std::to_string(posted.size()) + " messages";
    } else if (row.posted && (posted[0].window != window_ || posted[0].message != LaunchFailureMessage)) {
      deviation = "other message";
    } else if (!sim::DebugOutput().empty()) {
      deviation = "debug output";
    }
    End(row.name);
    return deviation;
  }

  std::filesystem::path root_;
  std::unique_ptr<test_support::LibraryModule> module_;
  HWND window_ = nullptr;
  std::size_t liveAtStart_ = 0;
};

TEST_P(ThreadMatrix, FromTheUiThreadInItsApartmentAndWithoutTheRulesEveryRowIsNormal) {
  const Cell& cell = GetParam();
  const bool normal = !cell.strict || (cell.uiThread && cell.delivery == sim::Delivery::RegisteringApartment);
  Tally shares;
  for (const scenarios::ShareScenario& scenario : scenarios::ShareScenarios) {
    for (const scenarios::When when : scenarios::ShareCompletions) {
      const std::string deviation = Share(scenario, when);
      shares.Add(deviation);
      if (normal) {
        EXPECT_EQ(deviation, "") << scenario.label << "_" << scenarios::WhenName(when);
      }
    }
  }
  Tally launches;
  for (const scenarios::ChainRow& row : scenarios::ChainRows) {
    const std::string deviation = Launch(row);
    launches.Add(deviation);
    if (normal) {
      EXPECT_EQ(deviation, "") << row.name;
    }
  }
  std::cout << "matrix native " << CellName(cell) << ": shares " << shares.Text() << "; launches " << launches.Text()
            << std::endl;
}

std::vector<Cell> Cells() {
  std::vector<Cell> cells;
  for (const bool uiThread : {true, false}) {
    for (const sim::Delivery delivery : {sim::Delivery::RegisteringApartment, sim::Delivery::CompletingThread}) {
      for (const bool strict : {false, true}) cells.push_back({uiThread, delivery, strict});
    }
  }
  return cells;
}

INSTANTIATE_TEST_SUITE_P(Cells, ThreadMatrix, testing::ValuesIn(Cells()),
                         [](const testing::TestParamInfo<Cell>& info) { return CellName(info.param); });

}  // namespace
}  // namespace quillon::threadmatrix
