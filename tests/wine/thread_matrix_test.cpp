// The thread matrix on the shipped Quillon.dll under Wine: the host's thread (the window's
// UI thread, the main thread's single-threaded apartment that pumps, or a thread of the
// multithreaded apartment) x the form in which the platform calls the library back x the
// thread rules, over the share scenario table and the launch chain table. Each cell runs
// in a process of its own (the first share pins the library there) and prints how many
// rows gave their normal outcome and what the others gave instead. Every row is normal
// without the rules, and with them from the UI thread in the registering-apartment form.
#include <gtest/gtest.h>

#include <objbase.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "launch/launch_failure_message.h"
#include "sim/provider_client/debug_output_capture.h"
#include "tests/scenarios/scenario_tables.h"
#include "tests/support/library_module.h"
#include "tests/wine/message_window.h"
#include "tests/wine/sim_provider.h"

namespace quillon::wine_tier {
namespace {

using quillon::launch::LaunchFailureMessage;

// The build's modules, when ctest has not named them.
const bool modulesNamed = [] {
  // Without a buffer the call returns the size needed, or 0 when the variable is not set, so a
  // value from ctest is kept. This runs while the constant is initialized, before a fixture's
  // provider_ looks up its path.
  if (GetEnvironmentVariableW(L"QUILLON_DLL", nullptr, 0) == 0)
    SetEnvironmentVariableA("QUILLON_DLL", QUILLON_DLL_PATH);
  if (GetEnvironmentVariableW(L"QUILLON_SIM_PROVIDER", nullptr, 0) == 0) {
    SetEnvironmentVariableA("QUILLON_SIM_PROVIDER", QUILLON_SIM_PROVIDER_PATH);
  }
  return true;
}();

// Three independent choices, hence eight cells. Call reads uiThread to pick the calling thread;
// Begin applies the other two to the provider again for each row.
struct Cell {
  bool uiThread;
  bool completingThread;
  bool strict;
};

// Serves as the test's name as well as the printed label, so it has to stay unique per cell and
// keep to letters, digits and underscores. {true, false, true} gives
// "ui_thread_registering_apartment_strict".
std::string CellName(const Cell& cell) {
  return std::string(cell.uiThread ? "ui_thread" : "mta_thread") +
         (cell.completingThread ? "_completing_thread" : "_registering_apartment") +
         (cell.strict ? "_strict" : "_lenient");
}

int WhenOf(scenarios::When when) {
  switch (when) {
    case scenarios::When::Worker:
      return SimCompleteOnWorker;
    case scenarios::When::AfterAttach:
      return SimCompleteAfterAttach;
    case scenarios::When::BeforeAttach:
      return SimCompleteBeforeAttach;
    case scenarios::When::Inline:
      return SimCompleteInline;
    // Leaves the switch for the return below, which gives the function a result on every path.
    case scenarios::When::Held:
      break;
  }
  return SimCompleteHeld;
}

// wchar_t is 16 bits wide on Windows, so copying unit by unit keeps the UTF-16 text as it is.
std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }
std::string Utf8(const std::u16string& text) { return std::string(text.begin(), text.end()); }  // ASCII

// The table's C:\ paths under the test's own folder.
std::wstring Rooted(const std::u16string& text, const std::wstring& root) {
  std::wstring out = Wide(text);
  for (std::size_t at = out.find(L"C:\\"); at != std::wstring::npos; at = out.find(L"C:\\", at + root.size())) {
    out.replace(at, 3, root + L"\\");
  }
  return out;
}

// Counts row outcomes, where an empty string means normal and any other text names the deviation.
// Ten rows with two "other items" print as "8/10 normal; 2 other items"; the map keeps the
// deviations in sorted order.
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

// One provider and one library serve all rows of a cell, and Begin separates the rows. Share and
// Launch return a deviation as text instead of asserting, because only some cells must be normal
// while the others are just tallied. Members are destroyed in reverse order, so the windows and
// library_ go before provider_.
class WineThreadMatrix : public testing::TestWithParam<Cell> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(provider_.Loaded()) << "the provider's control API is missing (QUILLON_SIM_PROVIDER)";
    ASSERT_TRUE(debugOutput_.Installed());
    ASSERT_TRUE(library_.Loaded()) << library_.Failure();
    wchar_t temp[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    // The process id keeps cells that run at the same time in separate processes out of each
    // other's files.
    root_ = std::wstring(temp) + L"quillon-matrix-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(root_.c_str(), nullptr);
    for (const std::vector<std::string>* tree : {&scenarios::ShareTree, &scenarios::LaunchTree}) {
      for (const std::string& relative : *tree) {
        std::wstring path = root_ + L"\\";
        // At each slash the path so far names a folder, which must exist before anything is put in
        // it. "d/x.jpg" creates root\d and leaves root\d\x.jpg for the file below. The result of
        // CreateDirectoryW is ignored, since several entries can share a parent that is already
        // there.
        for (const char unit : relative) {
          if (unit != '/') {
            path += static_cast<wchar_t>(unit);
            continue;
          }
          CreateDirectoryW(path.c_str(), nullptr);
          path += L'\\';
        }
        // An entry ending in a slash is a folder alone, and the loop above has just created it.
        if (relative.back() == '/') continue;
        const HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
        created_.push_back(path);
      }
    }
  }
  // Held operations are let go and the loop is drained first, so that no pending work meets files
  // that are being deleted.
  void TearDown() override {
    provider_.CompleteAllHeld();
    RunMessageLoop();
    for (auto file = created_.rbegin(); file != created_.rend(); ++file) DeleteFileW(file->c_str());
    // RemoveDirectoryW takes only empty folders, so subfolders come before their parents and the
    // root, the empty string, comes last. A folder added to the scenario trees has to be added
    // here too.
    for (const wchar_t* folder : {L"\\d\\sub", L"\\d", L"\\A", L"\\B", L"\\Photos\\sub", L"\\Photos", L""}) {
      RemoveDirectoryW((root_ + folder).c_str());
    }
  }

  // A fresh platform, a window of this thread's own (kept, so that no handle is reused),
  // the cell's form and rules.
  void Begin() {
    provider_.Reset();
    windows_.push_back(std::make_unique<MessageWindow>());
    window_ = windows_.back()->Handle();
    ASSERT_NE(window_, nullptr);
    if (GetParam().completingThread) provider_.DeliverOnTheCompletingThread();
    // The rule is tied to one window, so it has to be set again for each row's new window.
    if (GetParam().strict) provider_.StrictThreads(window_);
    messages_.clear();
    // Marks how many texts the capture holds already; Share and Launch detect output of their own
    // row by a changed count.
    debugTexts_ = debugOutput_.Texts().size();
  }

  // Calls the export from the cell's host thread.
  int Call(const std::function<int()>& call) {
    if (GetParam().uiThread) return call();
    int result = 0;
    // The join makes it sound to capture by reference and to read result without a lock. This
    // thread dispatches no messages of its own until RunMessageLoop follows. If the apartment
    // cannot be entered, result stays 0 and the row is tallied as "returned 0".
    std::thread([&] {
      if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return;
      result = call();
      CoUninitialize();
    }).join();
    return result;
  }

  // The UI thread's message loop until the platform is idle and the queue empty; what is
  // posted to the window is kept.
  void RunMessageLoop() {
    // Waiting and draining alternate because finished work can post messages and a dispatched
    // message can start more work. The loop ends only after a pass in which the queue was empty
    // once the platform had become idle.
    for (;;) {
      provider_.WaitUntilIdle();
      MSG message{};
      bool dispatched = false;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        dispatched = true;
        // Only messages from WM_USER up for the current row's window are recorded, and those are
        // not dispatched. The rest must be dispatched, among them the messages by which COM
        // delivers calls into a single-threaded apartment.
        if (message.hwnd == window_ && message.message >= WM_USER) {
          messages_.push_back(message.message);
        } else {
          DispatchMessageW(&message);
        }
      }
      if (!dispatched) return;
    }
  }

  void Arrange(const std::vector<scenarios::Fault>& faults, HRESULT failure) {
    for (const scenarios::Fault& fault : faults) {
      // All faults of a row fail with the same HRESULT; the mode decides whether the call itself
      // fails or the operation it started.
      provider_.FailCall(fault.call, fault.occurrence, failure,
                         fault.throughOperation ? SimFaultThroughOperation : SimFaultAtOnce);
    }
  }

  // Runs one scenario with one completion timing and returns the first mismatch found, or an empty
  // string. The order of the checks therefore decides which label a row with several differences
  // gets.
  std::string Share(const scenarios::ShareScenario& scenario, scenarios::When when) {
    Begin();
    provider_.SetDefaultCompletion(WhenOf(when));
    Arrange(scenario.faults, scenarios::ShareFailure);
    const std::wstring list = Rooted(scenario.list, root_);
    const int result = Call([&] { return library_.ShareThisList(window_, list.c_str(), L"Holiday", L"Two photos"); });
    RunMessageLoop();
    const nlohmann::json record = nlohmann::json::parse(provider_.Record());
    const nlohmann::json& sheets = record["sheets"];
    if (result != 1) return "returned " + std::to_string(result);
    if (provider_.CallCount("GetFolderFromPathAsync") != scenario.folderLookups ||
        provider_.CallCount("GetItemAsync") != scenario.itemLookups) {
      return "other lookups";
    }
    // Expects one sheet when the scenario shows items and none when it does not. Two shown names
    // with one sheet pass; no shown names with one sheet, or two sheets in any case, deviate.
    if (scenario.shown.empty() != sheets.empty() || sheets.size() > 1) {
      // A window bound after the library's first share is bound when its sheet is shown.
      const std::vector<std::string> journal = provider_.Journal();
      const bool bindingRefused =
          std::count(journal.begin(), journal.end(), "GetForWindow refused off the window's thread") > 0;
      return bindingRefused ? "binding refused off the window's thread" : "other sheets";
    }
    if (!sheets.empty()) {
      const nlohmann::json& sheet = sheets[0];
      if (sheet.contains("failure")) return "sheet " + sheet["failure"].get<std::string>();
      std::vector<std::string> names;
      for (const nlohmann::json& item : sheet["items"]) names.push_back(item["name"].get<std::string>());
      std::vector<std::string> shown;
      for (const std::u16string& name : scenario.shown) shown.push_back(Utf8(name));
      // The vectors compare in order, so the same items in another sequence deviate as well. The
      // window handle ties the sheet to this row, as each row has a window of its own.
      if (names != shown || sheet["title"] != "Holiday" ||
          sheet["window"] != reinterpret_cast<std::uintptr_t>(window_)) {
        return "other items";
      }
    }
    if (!messages_.empty() || debugOutput_.Texts().size() != debugTexts_) return "reported something";
    return "";
  }

  // Runs one row of the launch chain and, like Share, returns the first mismatch or an empty
  // string.
  std::string Launch(const scenarios::ChainRow& row) {
    Begin();
    // Completions after the attach unless the row says otherwise.
    provider_.SetDefaultCompletion(row.everything ? WhenOf(*row.everything) : SimCompleteAfterAttach);
    Arrange(row.faults, scenarios::LaunchFailure);
    for (const scenarios::Plan& plan : row.plans) {
      // A plan covers the first occurrence of its call, and other calls follow the default set
      // above.
      provider_.PlanCompletion(plan.call, 1, WhenOf(plan.when), plan.failure, plan.cancel, plan.launchResult);
    }
    const std::wstring file = Rooted(scenarios::LaunchedFile, root_);
    const int result = Call([&] { return library_.LaunchImageViewer(window_, file.c_str(), nullptr); });
    RunMessageLoop();
    const nlohmann::json record = nlohmann::json::parse(provider_.Record());
    const nlohmann::json& launches = record["launches"];
    const std::vector<std::string> journal = provider_.Journal();
    const bool refused = std::count(journal.begin(), journal.end(), "launch refused off the owner window's thread") > 0;
    // The export must return 1 even in rows where nothing gets launched; such a failure is looked
    // for in the posted message, not in the result.
    if (result != 1) return "returned " + std::to_string(result);
    // A refusal only explains a wrong number of launches. If the number is right, the journal
    // entry alone does not make the row deviate.
    if (launches.size() != (row.launched ? 1u : 0u)) return refused ? "launch refused" : "other launches";
    if (row.launched) {
      std::vector<std::string> neighbours;
      for (const std::u16string& name : row.neighbours) neighbours.push_back(Utf8(name));
      const nlohmann::json& launch = launches[0];
      std::wstring launched;
      for (const char unit : launch["file"].get<std::string>()) launched += static_cast<wchar_t>(unit);
      if (launch["with_options"] != row.withOptions || launch["neighbours"] != neighbours || launched != file) {
        return "other neighbours";
      }
    }
    // The whole list is compared, so a repeated failure message deviates just as a missing one
    // does: two messages give "2 messages".
    const std::vector<UINT> expected = row.posted ? std::vector<UINT>{LaunchFailureMessage} : std::vector<UINT>{};
    if (messages_ != expected) return std::to_string(messages_.size()) + " messages";
    if (debugOutput_.Texts().size() != debugTexts_) return "debug output";
    return "";
  }

  SimProvider provider_;
  sim::provider::DebugOutputCapture debugOutput_;
  test_support::LibraryModule library_;
  std::wstring root_;
  std::vector<std::wstring> created_;
  std::vector<std::unique_ptr<MessageWindow>> windows_;
  HWND window_ = nullptr;
  std::vector<UINT> messages_;
  std::size_t debugTexts_ = 0;
};

TEST_P(WineThreadMatrix, FromTheUiThreadInItsApartmentAndWithoutTheRulesEveryRowIsNormal) {
  const Cell& cell = GetParam();
  // True for the four lenient cells and for the strict one on the UI thread in the
  // registering-apartment form. In the other three strict cells the deviations are printed but
  // fail nothing.
  const bool normal = !cell.strict || (cell.uiThread && !cell.completingThread);
  Tally shares;
  // Every scenario runs once per completion timing, so the share total is the product of the two
  // tables' sizes, while each launch row below runs once.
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
  // The pointer size tells the 32-bit build from the 64-bit one, so that the lines of both can be
  // told apart.
  std::cout << "matrix wine " << (sizeof(void*) == 4 ? "pe32 " : "pe64 ") << CellName(cell) << ": shares "
            << shares.Text() << "; launches " << launches.Text() << std::endl;
}

// The last choice varies fastest: the first cell is ui_thread_registering_apartment_lenient and
// the last mta_thread_completing_thread_strict.
std::vector<Cell> Cells() {
  std::vector<Cell> cells;
  for (const bool uiThread : {true, false}) {
    for (const bool completingThread : {false, true}) {
      for (const bool strict : {false, true}) cells.push_back({uiThread, completingThread, strict});
    }
  }
  return cells;
}

INSTANTIATE_TEST_SUITE_P(Cells, WineThreadMatrix, testing::ValuesIn(Cells()),
                         [](const testing::TestParamInfo<Cell>& info) { return CellName(info.param); });

}  // namespace
}  // namespace quillon::wine_tier
