// The shipped Quillon.dll under Wine over the simulation's strict thread mode, where the
// launcher refuses a launch off the owner window's thread and the sheet refuses
// ShowShareUIForWindow off its window's thread. The library makes both calls from
// completion handlers. Called from the window's thread, a single-threaded apartment, they
// run there in the registering-apartment form however the operations complete. In the
// completing-thread form they run on the host's thread when every operation completes
// inside the call that starts it, on a platform thread when it completes after the handler
// is attached, unless that completion beats put_Completed's return: then the attaching
// thread runs on, so that such a case may end on either thread, and each way must hold in
// full.
// Each case runs in a process of its own, since a share or a launch pins the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "launch/launch_failure_message.h"
#include "sim/provider_client/debug_output_capture.h"
#include "tests/support/library_module.h"
#include "tests/wine/message_window.h"
#include "tests/wine/sim_provider.h"

namespace quillon::wine_tier {
namespace {

using quillon::launch::LaunchFailureMessage;

// The build's modules, when ctest has not named them.
const bool modulesNamed = [] {
  if (GetEnvironmentVariableW(L"QUILLON_DLL", nullptr, 0) == 0)
    SetEnvironmentVariableA("QUILLON_DLL", QUILLON_DLL_PATH);
  if (GetEnvironmentVariableW(L"QUILLON_SIM_PROVIDER", nullptr, 0) == 0) {
    SetEnvironmentVariableA("QUILLON_SIM_PROVIDER", QUILLON_SIM_PROVIDER_PATH);
  }
  return true;
}();

struct StrictCase {
  const char* name;
  bool share;                     // a share; otherwise a launch
  int completion;                 // SimComplete...
  bool completingThread;          // handlers called on the completing thread, not in their apartment
  bool refused;                   // the sheet or both launch calls were refused
  bool mayRaceTheAttach = false;  // a completion on a worker may beat put_Completed's return
};
void PrintTo(const StrictCase& c, std::ostream* out) { *out << c.name; }

class StrictThreads : public testing::TestWithParam<StrictCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(provider_.Loaded()) << "the provider's control API is missing (QUILLON_SIM_PROVIDER)";
    ASSERT_TRUE(debugOutput_.Installed());
    ASSERT_NE(window_.Handle(), nullptr);
    ASSERT_TRUE(library_.Loaded()) << library_.Failure();
    provider_.Reset();
    wchar_t temp[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    folder_ = std::wstring(temp) + L"quillon-strict-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    for (const wchar_t* name : {L"a.jpg", L"b.jpg"}) {
      CloseHandle(CreateFileW((folder_ + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    }
  }
  void TearDown() override {
    provider_.WaitUntilIdle();
    for (const wchar_t* name : {L"a.jpg", L"b.jpg"}) DeleteFileW((folder_ + L"\\" + name).c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  unsigned JournalCount(const std::string& event) const {
    const std::vector<std::string> journal = provider_.Journal();
    return static_cast<unsigned>(std::count(journal.begin(), journal.end(), event));
  }

  SimProvider provider_;
  sim::provider::DebugOutputCapture debugOutput_;
  MessageWindow window_;
  test_support::LibraryModule library_;
  std::wstring folder_;
};

TEST_P(StrictThreads, OnlyOffTheWindowsThreadTheSheetShowsNothingAndTheLaunchPostsOneFailure) {
  const StrictCase& c = GetParam();
  provider_.StrictThreads(window_.Handle());
  provider_.SetDefaultCompletion(c.completion);
  if (c.completingThread) provider_.DeliverOnTheCompletingThread();
  const std::wstring a = folder_ + L"\\a.jpg";
  const std::wstring b = folder_ + L"\\b.jpg";
  if (c.share) {
    const std::wstring list = a + L" " + b;
    EXPECT_EQ(library_.ShareThisList(window_.Handle(), list.c_str(), L"T", L""), 1);
  } else {
    EXPECT_EQ(library_.LaunchImageViewer(window_.Handle(), b.c_str(), nullptr), 1);
  }
  provider_.WaitUntilIdle();
  std::vector<UINT> messages;
  for (const ReceivedMessage& received : window_.WaitFor(2, 300)) messages.push_back(received.message);
  provider_.WaitUntilIdle();

  // Refused when the calls came from a platform thread; a completion that raced the attach
  // may have brought them back to the window's thread.
  const unsigned refusals = JournalCount(c.share ? "share sheet refused off the window's thread"
                                                 : "launch refused off the owner window's thread");
  const bool refused = c.refused && (refusals > 0 || !c.mayRaceTheAttach);
  if (c.share) {
    EXPECT_EQ(refusals, refused ? 1u : 0u);
    EXPECT_EQ(provider_.CallCount("get_Request"), refused ? 0u : 1u);
    EXPECT_TRUE(messages.empty());
  } else {
    // Both launch calls, with options and then without, are refused.
    EXPECT_EQ(refusals, refused ? 2u : 0u);
    const std::string record = provider_.Record();
    EXPECT_EQ(record.find("\"launches\":[]") != std::string::npos, refused) << record;
    EXPECT_EQ(messages, refused ? std::vector<UINT>{LaunchFailureMessage} : std::vector<UINT>{});
  }
  for (const std::wstring& text : debugOutput_.Texts())
    ADD_FAILURE() << "debug output: " << testing::PrintToString(text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrictThreads,
    testing::Values(
        StrictCase{"ShareCompletingAfterTheAttach", true, SimCompleteAfterAttach, true, true, true},
        StrictCase{"ShareCompletingInline", true, SimCompleteInline, true, false},
        StrictCase{"LaunchCompletingAfterTheAttach", false, SimCompleteAfterAttach, true, true, true},
        StrictCase{"LaunchCompletingInline", false, SimCompleteInline, true, false},
        StrictCase{"ShareInItsApartmentCompletingAfterTheAttach", true, SimCompleteAfterAttach, false, false},
        StrictCase{"LaunchInItsApartmentCompletingAfterTheAttach", false, SimCompleteAfterAttach, false, false}),
    [](const testing::TestParamInfo<StrictCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillon::wine_tier
