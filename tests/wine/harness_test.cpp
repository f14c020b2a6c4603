// The host's own instruments, proven first: an assertion that nothing was posted or
// written means something only when posting and writing are seen, from any thread.
#include <gtest/gtest.h>

#include <thread>

#include "sim/provider_client/debug_output_capture.h"
#include "tests/wine/message_window.h"

namespace quillon::wine_tier {
namespace {

TEST(Harness, SeesMessagesAndDebugOutputFromAnyThread) {
  sim::provider::DebugOutputCapture debugOutput;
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

}  // namespace
}  // namespace quillon::wine_tier
