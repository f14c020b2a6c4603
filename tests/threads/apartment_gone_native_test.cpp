// A host thread that ends, its single-threaded apartment with it, while the library's
// handlers wait in its queue or before the completions come: the platform drops the calls
// and releases the handlers, so nothing more happens (no sheet, no launch, no message) and
// every object the library was handed is released all the same.
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/library_module.h"
#include "tests/support/native_control.h"
#include "tests/support/platform_control.h"

namespace quillon::threadmatrix {
namespace {

struct GoneCase {
  const char* name;
  bool share;
  control::Completion when;  // after the attach: queued first; held: completed once it is gone
};
void PrintTo(const GoneCase& c, std::ostream* out) { *out << c.name; }

class ApartmentGone : public testing::TestWithParam<GoneCase> {
 protected:
  void SetUp() override {
    control::Reset();
    liveAtStart_ = control::LiveObjects();
  }
  void TearDown() override { control::End(); }

  control::MountedTree tree_{{"d/a.jpg", "d/b.jpg"}};
  std::size_t liveAtStart_ = 0;
};

TEST_P(ApartmentGone, DropsTheCallsAndReleasesEverything) {
  const GoneCase& c = GetParam();
  auto module = std::make_unique<test_support::LibraryModule>();
  ASSERT_TRUE(module->Loaded()) << module->Failure();
  control::SetDefaultCompletion({c.when});
  int result = 0;
  std::thread([&] {
    control::EnterSingleThreadedApartment();
    const HWND window = control::CreateThreadWindow();
    result = c.share ? module->ShareThisList(window, u"C:\\d\\a.jpg C:\\d\\b.jpg", u"T", u"")
                     : module->LaunchImageViewer(window, u"C:\\d\\a.jpg", nullptr);
    // The first completion waits in the queue (waited for from another thread, so that
    // this one does not pump), or is held; the thread ends without pumping.
    if (c.when != control::Completion::Held) std::thread([] { control::WaitUntilIdle(); }).join();
  }).join();
  EXPECT_EQ(result, 1);
  control::SetDefaultCompletion({});
  control::CompleteAllHeld();
  control::WaitUntilIdle();
  EXPECT_TRUE(control::Sheets().empty());
  EXPECT_TRUE(control::Launches().empty());
  EXPECT_TRUE(control::PostedMessages().empty());

  module->Unload();
  if (module->InProcess()) {
    EXPECT_TRUE(module->UnloadPinned());
  }
  module.reset();
  control::WaitUntilIdle();
  EXPECT_EQ(control::LiveObjects(), liveAtStart_) << "still alive: " << control::LiveObjectsListing();
}

INSTANTIATE_TEST_SUITE_P(Calls, ApartmentGone,
                         testing::Values(GoneCase{"ShareQueuedWhenItEnds", true, control::Completion::AfterAttach},
                                         GoneCase{"ShareCompletingAfterItEnded", true, control::Completion::Held},
                                         GoneCase{"LaunchQueuedWhenItEnds", false, control::Completion::AfterAttach},
                                         GoneCase{"LaunchCompletingAfterItEnded", false, control::Completion::Held}),
                         [](const testing::TestParamInfo<GoneCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillon::threadmatrix
