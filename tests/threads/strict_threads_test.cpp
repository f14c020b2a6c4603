// The library over the platform's thread rules, where the launcher refuses a launch off the
// owner window's thread and the sheet refuses ShowShareUIForWindow off its window's thread,
// in both builds (under Wine on the shipped DLL). The library makes both calls from
// completion handlers. Called from the window's thread, a single-threaded apartment, they
// run there in the registering-apartment form however the operations complete. In the
// completing-thread form they run on the host's thread when every operation completes
// inside the call that starts it, on a platform thread when it completes after the handler
// is attached, unless that completion beats put_Completed's return: then the attaching
// thread runs on, so that such a case may end on either thread, and each way must hold in
// full.
#include <string>
#include <vector>

#include "launch/launch_failure_message.h"
#include "tests/support/library_fixture.h"

namespace quillon::threadmatrix {
namespace {

using quillon::launch::LaunchFailureMessage;

struct StrictCase {
  const char* name;
  bool share;  // a share; otherwise a launch
  control::Completion completion;
  bool completingThread;          // handlers called on the completing thread, not in their apartment
  bool refused;                   // the sheet or both launch calls were refused
  bool mayRaceTheAttach = false;  // a completion on a worker may beat put_Completed's return
};
void PrintTo(const StrictCase& c, std::ostream* out) { *out << c.name; }

class StrictThreads : public control::LibraryFixture, public testing::WithParamInterface<StrictCase> {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    Create({"photos/a.jpg", "photos/b.jpg"});
  }
};

TEST_P(StrictThreads, OnlyOffTheWindowsThreadTheSheetShowsNothingAndTheLaunchPostsOneFailure) {
  const StrictCase& c = GetParam();
  control::EnterSingleThreadedApartment();
  control::SetStrictThreads(Window());
  control::SetDefaultCompletion({c.completion});
  if (c.completingThread) control::SetDelivery(control::Delivery::CompletingThread);
  if (c.share) {
    EXPECT_EQ(Share(Window(), u"C:\\photos\\a.jpg C:\\photos\\b.jpg", u"T", u""), 1);
  } else {
    EXPECT_EQ(Launch(Window(), u"C:\\photos\\b.jpg"), 1);
  }
  control::PumpUntilIdle();
  std::vector<UINT> messages;
  for (const control::Message& received : Messages()) messages.push_back(received.message);

  // Refused when the calls came from a platform thread; a completion that raced the attach
  // may have brought them back to the window's thread.
  const std::size_t refusals = control::JournalCount(c.share ? "share sheet refused off the window's thread"
                                                             : "launch refused off the owner window's thread");
  const bool refused = c.refused && (refusals > 0 || !c.mayRaceTheAttach);
  if (c.share) {
    EXPECT_EQ(refusals, refused ? 1u : 0u);
    EXPECT_EQ(control::CallCount("get_Request"), refused ? 0u : 1u);
    EXPECT_TRUE(messages.empty());
  } else {
    // Both launch calls, with options and then without, are refused.
    EXPECT_EQ(refusals, refused ? 2u : 0u);
    EXPECT_EQ(control::Launches().empty(), refused);
    EXPECT_EQ(messages, refused ? std::vector<UINT>{LaunchFailureMessage} : std::vector<UINT>{});
  }
  EXPECT_TRUE(control::DebugOutput().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StrictThreads,
    testing::Values(
        StrictCase{"ShareCompletingAfterTheAttach", true, control::Completion::AfterAttach, true, true, true},
        StrictCase{"ShareCompletingInline", true, control::Completion::Inline, true, false},
        StrictCase{"LaunchCompletingAfterTheAttach", false, control::Completion::AfterAttach, true, true, true},
        StrictCase{"LaunchCompletingInline", false, control::Completion::Inline, true, false},
        StrictCase{"ShareInItsApartmentCompletingAfterTheAttach", true, control::Completion::AfterAttach, false, false},
        StrictCase{"LaunchInItsApartmentCompletingAfterTheAttach", false, control::Completion::AfterAttach, false,
                   false}),
    [](const testing::TestParamInfo<StrictCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillon::threadmatrix
