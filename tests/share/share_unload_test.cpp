// What a host must not do, and what then happens: it frees the library while a walk is
// still pending or before the sheet has asked for its data, or the process ends while the library still holds platform
// objects, with a walk and a launch pending and the sheet holding a collection.
#include <cstdlib>

#include "tests/share/share_fixture.h"

namespace quillon::share_test {
namespace {

const std::vector<std::string> Tree = {"d/a.txt", "d/b.txt", "d/c.txt"};

// The first binding pinned the module, so the host's free drops only its own reference:
// the walk goes on in the library's code and its sheet shows every item.
TEST_F(ShareFixture, AHostThatFreesTheLibraryWhileAWalkIsPendingStillGetsItsSheet) {
  Create(Tree);
  sim::SetDefaultCompletion({sim::Completion::Held});
  ASSERT_EQ(Share(Window(0x10), u"C:\\d\\a.txt C:\\d\\b.txt C:\\d\\c.txt"), 1);
  EXPECT_FALSE(module_->Unload());
  EXPECT_TRUE(module_->InProcess());
  // Each lookup completes on a worker, and the next one completes at once.
  sim::SetDefaultCompletion({});
  sim::CompleteAllHeld();
  sim::WaitUntilIdle();
  const std::vector<sim::SheetRecord> sheets = sim::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(NamesOf(sheets[0]), (std::vector<std::u16string>{u"a.txt", u"b.txt", u"c.txt"}));
  EXPECT_EQ(sheets[0].failure, "");
}

// The sheet's data request comes later, on the window's thread, after the host freed the
// library: the pinned library answers it, and the sheet reads the collection.
TEST_F(ShareFixture, AHostThatFreesTheLibraryBeforeTheSheetAsksForItsDataStillGetsItsSheet) {
  Create(Tree);
  sim::SetShareSheetMode({.thread = sim::ShareSheetThread::WindowThread});
  const HWND window = sim::CreateThreadWindow();
  ASSERT_EQ(Share(window, u"C:\\d\\a.txt C:\\d\\b.txt"), 1);
  sim::WaitUntilIdle();
  EXPECT_EQ(sim::CallCount("get_Request"), 0u);
  EXPECT_FALSE(module_->Unload());
  EXPECT_EQ(sim::PumpMessages(), 1u);
  sim::WaitUntilIdle();
  const std::vector<sim::SheetRecord> sheets = sim::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(NamesOf(sheets[0]), (std::vector<std::u16string>{u"a.txt", u"b.txt"}));
  EXPECT_EQ(sheets[0].failure, "");
}

// At the detach notification of a process exit the library releases nothing and calls no
// platform function: the platform's objects stay as they were, since their modules may be
// gone by then. The child process ends right after, as the process would.
TEST_F(ShareFixture, AProcessThatEndsWithEverythingPendingReleasesNothing) {
  EXPECT_EXIT(
      {
        Create(Tree);
        sim::KeepSharedItems(true);
        if (Share(Window(0x10), u"C:\\d\\a.txt C:\\d\\b.txt") != 1) std::_Exit(2);
        sim::WaitUntilIdle();
        if (sim::Sheets().size() != 1) std::_Exit(3);
        sim::SetDefaultCompletion({sim::Completion::Held});
        if (Share(Window(0x10), u"C:\\d\\c.txt") != 1) std::_Exit(4);
        if (module_->LaunchImageViewer(Window(0x10), (u"C:\\d\\a.txt"), nullptr) != 1) std::_Exit(5);
        if (sim::HeldOperations().empty()) std::_Exit(6);
        const std::size_t live = sim::LiveObjects();
        const std::size_t strings = sim::LiveStrings();
        // Every counted platform call from here on is noted.
        sim::RecordCallOrder(true);
        if (!module_->UnloadAtProcessExit()) std::_Exit(7);
        const bool untouched = sim::LiveObjects() == live && sim::LiveStrings() == strings && sim::CallOrder().empty();
        std::_Exit(untouched ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quillon::share_test
