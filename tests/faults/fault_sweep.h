// The fault sweep: a scenario run once with every call recorded, then once for each call
// it reached (name and occurrence) with that call failing, under each completion schedule.
// Each run loads the library afresh and checks, after the unload, that every simulated
// object, string, task allocation and marshaler the library was handed is gone; the
// outcome (the export's result, the sheets, the launches, the messages) is compared with
// what the scenario's oracle expects of that failure.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/library_module.h"
#include "tests/support/native_control.h"
#include "tests/support/platform_control.h"

namespace quillon::fault_sweep {

// When the asynchronous operations of a run complete.
enum class Schedule {
  Inline,      // inside the call that starts them
  Late,        // held, then completed one at a time in the order started, after the export returned
  OutOfOrder,  // held, then completed one at a time, the latest started first
  Racing,      // on worker threads at once, racing the attach of their handlers
};
const char* NameOf(Schedule schedule);

// The window every scenario passes; every sheet and message must be for it.
HWND ScenarioWindow();

// Where the share sheet raises its data request.
enum class SheetThread {
  Calling,  // inside ShowShareUIForWindow
  Window,   // later, on the thread that owns the scenario's window, when it pumps its queue
};

// One call the scenario reached: the occurrence-th call of the name.
struct CallSite {
  std::string name;
  unsigned occurrence = 0;
  std::size_t position = 0;  // in the recorded call order
};

struct SheetSeen {
  bool titleSet = false;
  bool descriptionSet = false;
  bool itemsSet = false;
  std::u16string title;               // when set
  std::u16string description;         // when set
  std::vector<std::u16string> items;  // as the sheet read them
  bool failed = false;                // the sheet reported a failure
  bool operator==(const SheetSeen&) const = default;
};
struct LaunchSeen {
  bool withOptions = false;
  std::vector<std::u16string> neighbours;  // the files the viewer can step through
  bool failed = false;                     // the launch operation ended in error
  bool operator==(const LaunchSeen&) const = default;
};

// What a run showed.
struct Outcome {
  int result = 0;
  std::vector<SheetSeen> sheets;
  std::vector<LaunchSeen> launches;
  std::size_t failureMessages = 0;  // LaunchFailureMessage posted to the scenario's window
  std::size_t fileNotFound = 0;     // "File not found\n" on the debugger output
  bool operator==(const Outcome&) const = default;
};
std::string Describe(const Outcome& outcome);
// What the platform received since the last reset, with the export's result.
Outcome Observe(int result);

// The recording run: every call in order, and what the library had called when the export
// returned (all operations were held, so nothing had completed).
struct Recording {
  std::vector<CallSite> calls;
  std::size_t callsAtReturn = 0;
  std::vector<std::string> asynchronous;  // names that started an asynchronous operation
  Outcome outcome;
};

// What one failing call site must lead to: one of the allowed outcomes, or the end of the
// process with the failure as its code (a fatal failure of the library's own choosing).
struct Expectation {
  bool fatal = false;
  std::vector<Outcome> allowed;
};

using Oracle = std::function<Expectation(const CallSite& site, control::FaultMode mode)>;

struct Figures {
  std::size_t faultPoints = 0;
  std::size_t runs = 0;
  std::size_t fatalPoints = 0;
};

// A scenario: the exports as the host calls them; the last call's result is the outcome's.
using Export = std::function<int(const test_support::LibraryModule&)>;

class FaultSweep : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates each file beneath C:.
  void Create(const std::vector<std::string>& relatives);

  // The scenario's window owned by the test's thread, its data requests raised there.
  void RaiseDataRequestsOn(SheetThread thread) { sheetThread_ = thread; }
  // A failure that stands in every run of the scenario, the recording's too.
  void Standing(std::function<void()> arrange) { standing_ = std::move(arrange); }
  // The scenario once, without a fault; every check of a sweep's run made.
  std::optional<Outcome> RunOnce(const Export& call, Schedule schedule = Schedule::Inline) {
    return Run(call, schedule, std::nullopt, nullptr);
  }
  // The scenario with every call recorded.
  Recording Record(const Export& call);
  // Each call site of the recording failing at once and, for the asynchronous ones, through
  // its operation, under each schedule; every run checked against the oracle.
  Figures Sweep(const char* scenario, const Export& call, const Recording& recording,
                const std::vector<Schedule>& schedules, const Oracle& oracle);

 private:
  struct Fault {
    CallSite site;
    control::FaultMode mode;
  };
  // One run of the scenario; nothing when it could not be run (gtest has the failure).
  std::optional<Outcome> Run(const Export& call, Schedule schedule, const std::optional<Fault>& fault,
                             Recording* recording);

  control::MountedTree tree_;
  std::function<void()> standing_;
  SheetThread sheetThread_ = SheetThread::Calling;
};

// The failure every fault point is given.
inline constexpr HRESULT Failure = static_cast<HRESULT>(0x80004005);  // E_FAIL

}  // namespace quillon::fault_sweep
