// The UI thread stays responsive while a long share walks: the platform calls each of the
// library's handlers from the thread's queue, one at a time, so a message posted to the
// window while 10,000 entries are looked up is handled before the walk ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/library_module.h"
#include "tests/support/native_control.h"
#include "tests/support/platform_control.h"

namespace quillon::threadmatrix {
namespace {

constexpr unsigned Entries = 10000;

class Responsiveness : public testing::Test {
 protected:
  void SetUp() override {
    control::Reset();
    module_ = std::make_unique<test_support::LibraryModule>();
    ASSERT_TRUE(module_->Loaded()) << module_->Failure();
  }
  void TearDown() override {
    control::WaitUntilIdle();
    if (module_->InProcess()) {
      module_->Unload();
      EXPECT_TRUE(module_->UnloadPinned());
    }
    module_.reset();
    control::WaitUntilIdle();
    control::LeaveApartment();
    control::End();
  }

  control::MountedTree tree_{{"d/a.txt"}};
  std::unique_ptr<test_support::LibraryModule> module_;
};

TEST_F(Responsiveness, AMessagePostedDuringALongWalkIsHandledBeforeTheWalkEnds) {
  control::EnterSingleThreadedApartment();
  const HWND window = control::CreateThreadWindow();
  control::SetStrictThreads(window);
  control::SetDefaultCompletion({control::Completion::AfterAttach});
  std::u16string list;
  for (unsigned entry = 0; entry < Entries; ++entry) list += u"C:\\d\\a.txt ";

  ASSERT_EQ(module_->ShareThisList(window, list.c_str(), u"Many", u""), 1);
  // Another thread posts to the window once a hundred entries have been looked up.
  std::atomic<bool> handled{false};
  unsigned lookupsWhenHandled = 0;
  std::size_t sheetsWhenHandled = 0;
  std::thread poster([&] {
    while (control::CallCount("GetItemAsync") < 100) std::this_thread::yield();
    control::PostToWindowThread(window, [&] {
      lookupsWhenHandled = control::CallCount("GetItemAsync");
      sheetsWhenHandled = control::Sheets().size();
      handled.store(true);
    });
  });
  // The window's message loop, until the sheet has read its items.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  for (;;) {
    if (!control::PumpMessages()) std::this_thread::yield();
    const std::vector<control::SheetRecord> sheets = control::Sheets();
    if (handled.load() && !sheets.empty() && sheets[0].finished) break;
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the walk did not end";
  }
  poster.join();

  EXPECT_GE(lookupsWhenHandled, 100u);
  EXPECT_LT(lookupsWhenHandled, Entries);
  EXPECT_EQ(sheetsWhenHandled, 0u);
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].failure, "");
  EXPECT_EQ(sheets[0].items.size(), Entries);
}

}  // namespace
}  // namespace quillon::threadmatrix
