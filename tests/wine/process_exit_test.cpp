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
#include "tests/wine/message_window.h"
#include "tests/wine/sim_provider.h"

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

struct Ended {
  DWORD exitCode = 0;
  bool inTime = false;
  std::string output;
};

// Runs this program for one scenario and collects what it wrote until it ended.
Ended RunChild(const std::string& scenario) {
  Ended ended;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return ended;
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string command = std::string("\"") + self + "\" " + ScenarioOption + scenario;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write;
  startup.hStdError = write;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION child{};
  const BOOL started =
      CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child);
  CloseHandle(write);
  if (!started) {
    CloseHandle(read);
    return ended;
  }
  char buffer[512];
  DWORD got = 0;
  while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) ended.output.append(buffer, got);
  CloseHandle(read);
  ended.inTime = WaitForSingleObject(child.hProcess, ChildTimeout) == WAIT_OBJECT_0;
  if (!ended.inTime) TerminateProcess(child.hProcess, 1);
  GetExitCodeProcess(child.hProcess, &ended.exitCode);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return ended;
}

class ProcessExit : public testing::TestWithParam<Scenario> {};

TEST_P(ProcessExit, EndsWithItsOwnCodeAndNothingRaised) {
  const Ended ended = RunChild(GetParam().name);
  EXPECT_TRUE(ended.inTime) << "the process did not end";
  EXPECT_EQ(ended.exitCode, ExitCode);
  EXPECT_EQ(ended.output, HoldingLine);
}

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

INSTANTIATE_TEST_SUITE_P(Scenarios, ProcessExit, testing::ValuesIn(Scenarios),
                         [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace quillon::wine_tier

int main(int argc, char** argv) {
  using namespace quillon::wine_tier;
  // The build's modules, when ctest has not named them; the child inherits them.
  if (GetEnvironmentVariableW(L"QUILLON_DLL", nullptr, 0) == 0)
    SetEnvironmentVariableA("QUILLON_DLL", QUILLON_DLL_PATH);
  if (GetEnvironmentVariableW(L"QUILLON_SIM_PROVIDER", nullptr, 0) == 0) {
    SetEnvironmentVariableA("QUILLON_SIM_PROVIDER", QUILLON_SIM_PROVIDER_PATH);
  }
  if (argc == 2 && std::strncmp(argv[1], ScenarioOption, std::strlen(ScenarioOption)) == 0) {
    const char* name = argv[1] + std::strlen(ScenarioOption);
    for (const Scenario& scenario : Scenarios) {
      if (std::strcmp(scenario.name, name) == 0) return RunScenario(scenario);
    }
    return 1;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
