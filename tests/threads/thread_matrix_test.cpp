// The host's thread x the form in which the platform calls the library back x the thread
// rules, over the share scenario table and the launch chain table, in both builds (under
// Wine on the shipped DLL, each cell in a process of its own: the first share pins the
// library there). The host's window belongs to the test's thread, a single-threaded
// apartment that pumps its messages (the UI thread of a file manager); the exports are
// called there, or from a thread of the multithreaded apartment. Each cell prints how many
// rows gave their normal outcome and what the others gave instead. Every row is normal
// without the rules, and with them from the UI thread when the platform calls the library
// back in the apartment it attached its handlers from; otherwise the rules refuse what the
// platform documents must be done on the window's thread. Every run, whatever its outcome,
// leaves every object released wherever the library can be unloaded for good (natively).
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "launch/launch_failure_message.h"
#include "tests/scenarios/arrange.h"
#include "tests/scenarios/scenario_tables.h"
#include "tests/support/library_fixture.h"

namespace quillon::threadmatrix {
namespace {

using quillon::launch::LaunchFailureMessage;

struct Cell {
  bool uiThread;  // otherwise a thread of the multithreaded apartment
  control::Delivery delivery;
  bool strict;
};

std::string CellName(const Cell& cell) {
  return std::string(cell.uiThread ? "ui_thread" : "mta_thread") +
         (cell.delivery == control::Delivery::RegisteringApartment ? "_registering_apartment" : "_completing_thread") +
         (cell.strict ? "_strict" : "_lenient");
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
    ASSERT_TRUE(control::Ready()) << "the simulated platform cannot be driven (QUILLON_SIM_PROVIDER)";
    for (const std::vector<std::string>* tree : {&scenarios::ShareTree, &scenarios::LaunchTree}) {
      for (const std::string& relative : *tree) tree_.Create(relative);
    }
  }
  void TearDown() override {
    control::CompleteAllHeld();
    control::PumpUntilIdle();
    control::End();
  }

  // A fresh platform and library, a window of this thread's own (each row's kept, so that
  // no handle is reused), the cell's form and rules.
  void Begin() {
    control::Reset();
    heldAtStart_ = control::Held();
    control::SetDelivery(GetParam().delivery);
    control::EnterSingleThreadedApartment();
    windows_.push_back(std::make_unique<control::TestWindow>());
    window_ = windows_.back().get();
    if (GetParam().strict) control::SetStrictThreads(window_->Handle());
    module_ = std::make_unique<test_support::LibraryModule>();
    ASSERT_TRUE(module_->Loaded()) << module_->Failure();
  }

  // Calls the export from the cell's host thread.
  int Call(const std::function<int()>& call) {
    return GetParam().uiThread ? call() : control::OnAThreadOfTheMultithreadedApartment(call);
  }

  // Unloads the library where it can go for good and checks then that everything it was
  // handed went back.
  void End(const std::string& row) {
    control::SetDefaultCompletion({});
    control::CompleteAllHeld();
    control::PumpUntilIdle();
    const bool gone = control::UnloadForGood(*module_);
    module_.reset();
    control::PumpUntilIdle();
    if (gone) {
      EXPECT_EQ(control::Held(), heldAtStart_) << row << ": left behind";
    }
    control::LeaveApartment();
  }

  // What the library reported that no row expects: a message or debug output.
  std::string Reported() {
    if (!window_->Messages().empty()) return "reported something";
    if (!control::DebugOutput().empty()) return "debug output";
    return "";
  }

  // Empty when the share gave the row's normal outcome, otherwise what it gave.
  std::string Share(const scenarios::ShareScenario& scenario, scenarios::When when) {
    Begin();
    control::SetDefaultCompletion({.when = when});
    scenarios::FailAsTheRowSays(scenario.faults, scenarios::ShareFailure);
    const control::Text list = tree_.Path(scenario.list);
    const control::Text title = control::TextOf(u"Holiday");
    const control::Text description = control::TextOf(u"Two photos");
    const int result = Call(
        [&] { return module_->ShareThisList(window_->Handle(), list.c_str(), title.c_str(), description.c_str()); });
    control::PumpUntilIdle();
    std::string deviation;
    const std::vector<control::SheetRecord> sheets = control::Sheets();
    if (result != 1) {
      deviation = "returned " + std::to_string(result);
    } else if (control::CallCount("GetFolderFromPathAsync") != scenario.folderLookups ||
               control::CallCount("GetItemAsync") != scenario.itemLookups) {
      deviation = "other lookups";
    } else if (scenario.shown.empty() != sheets.empty() || sheets.size() > 1) {
      // A window bound after the library's first share is bound when its sheet is shown.
      const bool bindingRefused = control::JournalCount("GetForWindow refused off the window's thread") > 0;
      deviation = bindingRefused ? "binding refused off the window's thread" : "other sheets";
    } else if (!sheets.empty() && !sheets[0].failure.empty()) {
      deviation = "sheet " + sheets[0].failure;
    } else if (!sheets.empty()) {
      std::vector<std::u16string> names;
      for (const control::SharedItem& item : sheets[0].items) names.push_back(item.name);
      if (names != scenario.shown || sheets[0].title != u"Holiday" || sheets[0].window != window_->Handle() ||
          (control::RecordsInFull && !sheets[0].finished)) {
        deviation = "other items";
      }
    }
    if (deviation.empty()) deviation = Reported();
    End(std::string(scenario.label) + "_" + scenarios::WhenName(when));
    return deviation;
  }

  // Empty when the launch gave the row's normal outcome, otherwise what it gave.
  std::string Launch(const scenarios::ChainRow& row) {
    Begin();
    // Completions after the attach unless the row says otherwise.
    control::SetDefaultCompletion({row.everything.value_or(control::Completion::AfterAttach)});
    scenarios::FailAsTheRowSays(row.faults, scenarios::LaunchFailure);
    scenarios::PlanAsTheRowSays(row.plans);
    const control::Text file = tree_.Path(scenarios::LaunchedFile);
    const int result = Call([&] { return module_->LaunchImageViewer(window_->Handle(), file.c_str(), nullptr); });
    control::PumpUntilIdle();
    std::string deviation;
    const std::vector<control::LaunchRecord> launches = control::Launches();
    const std::vector<control::Message> posted = window_->Messages();
    const bool refused = control::JournalCount("launch refused off the owner window's thread") > 0;
    if (result != 1) {
      deviation = "returned " + std::to_string(result);
    } else if (launches.size() != (row.launched ? 1u : 0u)) {
      deviation = refused ? "launch refused" : "other launches";
    } else if (row.launched &&
               (launches[0].withOptions != row.withOptions || launches[0].neighbours != row.neighbours ||
                control::TextOf(launches[0].file) != file)) {
      deviation = "other neighbours";
    } else if (posted.size() != (row.posted ? 1u : 0u)) {
      deviation = std::to_string(posted.size()) + " messages";
    } else if (row.posted && posted[0].message != LaunchFailureMessage) {
      deviation = "other message";
    } else if (!control::DebugOutput().empty()) {
      deviation = "debug output";
    }
    End(row.name);
    return deviation;
  }

  control::MountedTree tree_;
  std::vector<std::unique_ptr<control::TestWindow>> windows_;
  control::TestWindow* window_ = nullptr;
  std::unique_ptr<test_support::LibraryModule> module_;
  control::Holdings heldAtStart_;
};

TEST_P(ThreadMatrix, FromTheUiThreadInItsApartmentAndWithoutTheRulesEveryRowIsNormal) {
  const Cell& cell = GetParam();
  const bool normal = !cell.strict || (cell.uiThread && cell.delivery == control::Delivery::RegisteringApartment);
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
#if defined(_WIN32)
  const char* const build = sizeof(void*) == 4 ? "wine pe32 " : "wine pe64 ";
#else
  const char* const build = "native ";
#endif
  std::cout << "matrix " << build << CellName(cell) << ": shares " << shares.Text() << "; launches " << launches.Text()
            << std::endl;
}

std::vector<Cell> Cells() {
  std::vector<Cell> cells;
  for (const bool uiThread : {true, false}) {
    for (const control::Delivery delivery :
         {control::Delivery::RegisteringApartment, control::Delivery::CompletingThread}) {
      for (const bool strict : {false, true}) cells.push_back({uiThread, delivery, strict});
    }
  }
  return cells;
}

INSTANTIATE_TEST_SUITE_P(Cells, ThreadMatrix, testing::ValuesIn(Cells()),
                         [](const testing::TestParamInfo<Cell>& info) { return CellName(info.param); });

}  // namespace
}  // namespace quillon::threadmatrix
