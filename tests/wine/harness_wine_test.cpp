// The host's own instruments, proven first: an assertion that nothing was posted or
// written means something only when posting and writing are seen, from any thread.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <cwchar>
#include <string>
#include <thread>

#include "tests/support/wine/debug_output.h"
#include "tests/support/wine/message_window.h"

namespace quillon::wine_tier {
namespace {

TEST(Harness, SeesMessagesAndDebugOutputFromAnyThread) {
  DebugOutputCapture debugOutput;
  ASSERT_TRUE(debugOutput.Installed());
  MessageWindow window;
  ASSERT_NE(window.Handle(), nullptr);

  OutputDebugStringW(L"first\n");
  ASSERT_TRUE(PostMessageW(window.Handle(), WM_USER + 1, 2, 3));
  std::thread platformThread([&window] {
    OutputDebugStringW(L"second");
    PostMessageW(window.Handle(), WM_USER + 4, 5, 6);
  });
  platformThread.join();

  const std::vector<ReceivedMessage> messages = window.WaitFor(2, 5000);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].message, WM_USER + 1u);
  EXPECT_EQ(messages[0].wParam, 2u);
  EXPECT_EQ(messages[0].lParam, 3);
  EXPECT_EQ(messages[1].message, WM_USER + 4u);
  EXPECT_EQ(messages[1].wParam, 5u);
  EXPECT_EQ(messages[1].lParam, 6);
  EXPECT_EQ(debugOutput.Texts(), (std::vector<std::wstring>{L"first\n", L"second"}));
  EXPECT_TRUE(window.Pump().empty());
}

// The image name of this process's parent, empty when it has none that still runs.
std::wstring ParentImageName() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return L"?";
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  DWORD parent = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
  }
  std::wstring name;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && parent != 0; more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == parent) name = entry.szExeFile;
  }
  CloseHandle(snapshot);
  return name;
}

// The emulator runs a test program as the process its caller started, with the loader of
// the program's own machine: not as the child of Wine's start.exe, which stands in when the
// loader is of the other machine and turns a child that did not start into its own exit
// code 1 and a message of its own.
TEST(Harness, RunsAsTheProcessItsCallerStarted) {
  const std::wstring parent = ParentImageName();
  EXPECT_NE(_wcsicmp(parent.c_str(), L"start.exe"), 0) << "started by " << std::string(parent.begin(), parent.end());
}

}  // namespace
}  // namespace quillon::wine_tier
