// The shipped module as the test loader sees it: loaded afresh, its entry points found by
// name, every notification answered, and really unloaded by either kind of detach.
#include <gtest/gtest.h>

#include "tests/support/library_module.h"
#include "tests/support/native_control.h"

namespace {

TEST(LibraryModule, AnswersEveryNotificationAndUnloadsForEitherDetach) {
  for (bool processExit : {false, true}) {
    SCOPED_TRACE(processExit ? "process exit" : "unload");
    quillon::control::ResetRuntime();
    quillon::test_support::LibraryModule module;
    ASSERT_TRUE(module.Loaded()) << module.Failure();
    EXPECT_EQ(module.Notify(DLL_THREAD_ATTACH, nullptr), TRUE);
    EXPECT_EQ(module.Notify(DLL_THREAD_DETACH, nullptr), TRUE);
    EXPECT_TRUE(processExit ? module.UnloadAtProcessExit() : module.Unload());
  }
}

}  // namespace
