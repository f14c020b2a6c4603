// A process that ends while the shipped Quillon.dll still holds platform objects: with a
// walk pending, a launch pending, the sheet holding the collection, all of them after the
// host freed the library, and through the C runtime's exit instead of ExitProcess. Each
// scenario runs in a child process of this program, which the test watches: it must end
// with its own exit code, without a hang, and without any exception raised while it ends.
#include <objbase.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/library_module.h"
#include "tests/support/wine/message_window.h"
#include "tests/support/wine/modules.h"
#include "tests/support/wine/sim_provider.h"
#include "tests/wine/watched_child.h"

namespace quillon::wine_tier {
namespace {

constexpr const char* ScenarioOption = "--exit-scenario=";
constexpr UINT ExitCode = 0x51;
constexpr DWORD ChildTimeout = 60000;
constexpr const char* HoldingLine = "holding the library's objects\n";

void Write(const char* text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
}

// Any error raised from now on, in whatever module, while the process ends.
LONG CALLBACK ReportErrors(EXCEPTION_POINTERS* exception) {
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  if ((code & 0xC0000000u) == 0xC0000000u) {
    char line[64];
    std::snprintf(line, sizeof line, "exception 0x%08lX\n", static_cast<unsigned long>(code));
    Write(line);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

struct Scenario {
  const char* name;
  bool walkPending;
  bool launchPending;
  bool sheetHoldsCollection;
  bool hostFreed;
  bool throughTheRuntimesExit;  // return from main instead of ExitProcess
};

const Scenario Scenarios[] = {
    {"WalkPending", true, false, false, false, false},
    {"LaunchPending", false, true, false, false, false},
    {"SheetHoldsTheCollection", false, false, true, false, false},
    {"EverythingAfterTheHostFreedTheLibrary", true, true, true, true, false},
    {"EverythingThroughTheRuntimesExit", true, true, true, false, true},
};

// The child: sets the scenario up, says so, and ends the process; the exit code it returns
// is main's, for the runtime's exit.
int RunScenario(const Scenario& scenario) {
  AddVectoredExceptionHandler(1, ReportErrors);
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 2;
  // Both outlive main: the process ends with them loaded, as a host's process does.
  auto* provider = new SimProvider;
  auto* window = new MessageWindow;
  auto* library = new test_support::LibraryModule;
  if (!provider->Loaded() || !library->Loaded() || window->Handle() == nullptr) return 3;
  provider->Reset();
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"quillon-exit-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring file = folder + L"\\a.txt";
  CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));

  if (scenario.sheetHoldsCollection) {
    provider->KeepSharedItems();
    if (library->ShareThisList(window->Handle(), file.c_str(), L"kept", L"") != 1) return 4;
    provider->WaitUntilIdle();
  }
  provider->HoldCompletions();
  if (scenario.walkPending && library->ShareThisList(window->Handle(), file.c_str(), L"pending", L"") != 1) return 5;
  if (scenario.launchPending && library->LaunchImageViewer(window->Handle(), file.c_str(), nullptr) != 1) return 6;
  if (scenario.hostFreed && library->Unload()) return 7;
  DeleteFileW(file.c_str());
  RemoveDirectoryW(folder.c_str());
  Write(HoldingLine);
  if (scenario.throughTheRuntimesExit) return ExitCode;
  ExitProcess(ExitCode);
}

// Runs this program with one option, under the watchdog.
ChildRun RunSelf(const std::string& option, DWORD timeout = ChildTimeout) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  return RunWatchedChild(std::string("\"") + self + "\" " + option, timeout);
}

class ProcessExit : public testing::TestWithParam<Scenario> {};

TEST_P(ProcessExit, EndsWithItsOwnCodeAndNothingRaised) {
  const ChildRun ended = RunSelf(std::string(ScenarioOption) + GetParam().name);
  ASSERT_TRUE(ended.started);
  EXPECT_TRUE(ended.inTime) << "the process did not end; its threads:\n" << ended.hang;
  EXPECT_EQ(ended.exitCode, ExitCode);
  EXPECT_EQ(ended.output, HoldingLine);
}

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

INSTANTIATE_TEST_SUITE_P(Scenarios, ProcessExit, testing::ValuesIn(Scenarios),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

// What the watchdog itself must do with a child that misbehaves: a crash ends its process
// at once with the exception's code (no debugger attaches in the test prefix, which would
// hold it), and a child that hangs is described thread by thread and ended.
constexpr const char* MisbehaveOption = "--misbehave=";

// Each frame keeps a page that is read after the call returns, so that none is folded away.
int Recurse(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (depth < 0) return 0;
  return Recurse(depth + 1) + frame[0];
}

int Misbehave(const char* how) {
  if (std::strcmp(how, "access-violation") == 0) *static_cast<volatile int*>(nullptr) = 1;
  if (std::strcmp(how, "stack-overflow") == 0) return Recurse(0);
  if (std::strcmp(how, "hang") == 0) Sleep(INFINITE);
  return 1;
}

TEST(Watchdog, ACrashEndsTheProcessWithItsExceptionCode) {
  const struct {
    const char* how;
    DWORD code;
  } crashes[] = {{"access-violation", EXCEPTION_ACCESS_VIOLATION}, {"stack-overflow", EXCEPTION_STACK_OVERFLOW}};
  for (const auto& crash : crashes) {
    const ChildRun ended = RunSelf(std::string(MisbehaveOption) + crash.how);
    ASSERT_TRUE(ended.started);
    EXPECT_TRUE(ended.inTime) << crash.how << ": the crashed process did not end; its threads:\n" << ended.hang;
    EXPECT_EQ(ended.exitCode, crash.code) << crash.how << "\n" << ended.output;
    // An attached debugger would have written its report of the crash.
    EXPECT_EQ(ended.output.find("Backtrace"), std::string::npos) << crash.how << "\n" << ended.output;
  }
}

TEST(Watchdog, AChildThatHangsIsDescribedAndEnded) {
  const ChildRun ended = RunSelf(std::string(MisbehaveOption) + "hang", 3000);
  ASSERT_TRUE(ended.started);
  EXPECT_FALSE(ended.inTime);
  EXPECT_EQ(ended.exitCode, 1u);
  // The main thread sleeps in the system, below this program's own frames.
  EXPECT_NE(ended.hang.find("thread "), std::string::npos) << ended.hang;
  EXPECT_NE(ended.hang.find("quillon_wine_exit_tests+0x"), std::string::npos) << ended.hang;
}

}  // namespace
}  // namespace quillon::wine_tier

int main(int argc, char** argv) {
  using namespace quillon::wine_tier;
  // The child inherits them.
  NameTheBuildsModules();
  if (argc == 2 && std::strncmp(argv[1], ScenarioOption, std::strlen(ScenarioOption)) == 0) {
    const char* name = argv[1] + std::strlen(ScenarioOption);
    for (const Scenario& scenario : Scenarios) {
      if (std::strcmp(scenario.name, name) == 0) return RunScenario(scenario);
    }
    return 1;
  }
  if (argc == 2 && std::strncmp(argv[1], MisbehaveOption, std::strlen(MisbehaveOption)) == 0) {
    return Misbehave(argv[1] + std::strlen(MisbehaveOption));
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
