// A process that ends while the library still holds platform objects, with a walk and a
// launch pending and the sheet holding a collection, observed natively (a host that frees
// the library while a share is under way runs in both builds: freed_library_test.cpp).
#include <cstdlib>

#include "tests/share/share_fixture.h"

namespace quillon::share_test {
namespace {

const std::vector<std::string> ThreeFiles = {"d/a.txt", "d/b.txt", "d/c.txt"};

// At the detach notification of a process exit the library releases nothing and calls no
// platform function: the platform's objects stay as they were, since their modules may be
// gone by then. The child process ends right after, as the process would.
TEST_F(ShareFixture, AProcessThatEndsWithEverythingPendingReleasesNothing) {
  EXPECT_EXIT(
      {
        Create(ThreeFiles);
        control::KeepSharedItems(true);
        if (Share(Window(0x10), u"C:\\d\\a.txt C:\\d\\b.txt") != 1) std::_Exit(2);
        control::WaitUntilIdle();
        if (control::Sheets().size() != 1) std::_Exit(3);
        control::SetDefaultCompletion({control::Completion::Held});
        if (Share(Window(0x10), u"C:\\d\\c.txt") != 1) std::_Exit(4);
        if (module_->LaunchImageViewer(Window(0x10), (u"C:\\d\\a.txt"), nullptr) != 1) std::_Exit(5);
        if (control::HeldOperations().empty()) std::_Exit(6);
        const std::size_t live = control::LiveObjects();
        const std::size_t strings = control::LiveStrings();
        // Every counted platform call from here on is noted.
        control::RecordCallOrder(true);
        if (!module_->UnloadAtProcessExit()) std::_Exit(7);
        const bool untouched =
            control::LiveObjects() == live && control::LiveStrings() == strings && control::CallOrder().empty();
        std::_Exit(untouched ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quillon::share_test
