// A host thread that ends, its single-threaded apartment with it, while the library's
// handlers wait in its queue or before the completions come: the platform drops the calls
// and releases the handlers, so nothing more happens (no sheet, no launch, no message) and
// every object the library was handed is released all the same.
#include <gtest/gtest.h>

#include <thread>

#include "sim/classes/classes_control.h"
#include "sim/runtime/control.h"
#include "tests/support/library_module.h"
#include "tests/support/platform_control.h"

namespace quillon::threadmatrix {
namespace {

struct GoneCase {
  const char* name;
  bool share;
  sim::Completion when;  // after the attach: queued first; held: completed once it is gone
};
void PrintTo(const GoneCase& c, std::ostream* out) { *out << c.name; }

class ApartmentGone : public testing::TestWithParam<GoneCase> {
 protected:
  void SetUp() override {
    control::Reset();
    liveAtStart_ = sim::LiveObjects();
  }
  void TearDown() override {
    sim::DropModulePins();
    sim::Reset();
  }

  control::MountedTree tree_{{"d/a.jpg", "d/b.jpg"}};
  std::size_t liveAtStart_ = 0;
};

TEST_P(ApartmentGone, DropsTheCallsAndReleasesEverything) {
  const GoneCase& c = GetParam();
  auto module = std::make_unique<test_support::LibraryModule>();
  ASSERT_TRUE(module->Loaded()) << module->Failure();
  sim::SetDefaultCompletion({c.when});
  int result = 0;
  std::thread([&] {
    sim::EnterApartment(sim::Apartment::SingleThreaded);
    const HWND window = sim::CreateThreadWindow();
    result = c.share ? module->ShareThisList(window, u"C:\\d\\a.jpg C:\\d\\b.jpg", u"T", u"")
                     : module->LaunchImageViewer(window, u"C:\\d\\a.jpg", nullptr);
    // The first completion waits in the queue (waited for from another thread, so that
    // this one does not pump), or is held; the thread ends without pumping.
    if (c.when != sim::Completion::Held) std::thread([] { sim::WaitUntilIdle(); }).join();
  }).join();
  EXPECT_EQ(result, 1);
  sim::SetDefaultCompletion({});
  sim::CompleteAllHeld();
  sim::WaitUntilIdle();
  EXPECT_TRUE(sim::Sheets().empty());
  EXPECT_TRUE(sim::Launches().empty());
  EXPECT_TRUE(sim::PostedMessages().empty());

  module->Unload();
  if (module->InProcess()) {
    EXPECT_TRUE(module->UnloadPinned());
  }
  module.reset();
  sim::WaitUntilIdle();
  EXPECT_EQ(sim::LiveObjects(), liveAtStart_) << "still alive: " << sim::LiveObjectsListing();
}

INSTANTIATE_TEST_SUITE_P(Calls, ApartmentGone,
                         testing::Values(GoneCase{"ShareQueuedWhenItEnds", true, sim::Completion::AfterAttach},
                                         GoneCase{"ShareCompletingAfterItEnded", true, sim::Completion::Held},
                                         GoneCase{"LaunchQueuedWhenItEnds", false, sim::Completion::AfterAttach},
                                         GoneCase{"LaunchCompletingAfterItEnded", false, sim::Completion::Held}),
                         [](const testing::TestParamInfo<GoneCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillon::threadmatrix
