// Calls that stop before the library pins itself, in both builds (under Wine on the shipped
// DLL, all in one process): the host's free unloads the library after each of them, and a
// file that cannot be opened is reported on the debugger and starts nothing.
#include <memory>
#include <string>
#include <vector>

#include "tests/scenarios/scenario_tables.h"
#include "tests/support/library_fixture.h"

namespace quillon::launchtest {
namespace {

class EarlyExit : public control::LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    Create(scenarios::LaunchTree);
  }
};

// A launch without a path, and a launch and a share whose first factory is refused: none
// of them pins the library, so each free takes it out of the process with everything it
// held, and the next load starts afresh.
TEST_F(EarlyExit, EachFreeUnloadsTheModule) {
  control::FailCallsFrom(control::FactoryRequestOf("Windows.Storage.StorageFolder"), 1, REGDB_E_CLASSNOTREG);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(module_->LaunchImageViewer(Window(), nullptr, nullptr), 0);
    EXPECT_EQ(Launch(Window(), scenarios::LaunchedFile), 0);
    EXPECT_EQ(Share(Window(), scenarios::LaunchedFile), 0);
    EXPECT_TRUE(module_->InProcess());
    control::PumpUntilIdle();
    ASSERT_TRUE(module_->Unload()) << "a call that stopped early pinned the library";
    EXPECT_FALSE(module_->InProcess());
    EXPECT_EQ(control::Held(), heldAtStart_) << "left behind after unload";
    module_ = std::make_unique<test_support::LibraryModule>();
    ASSERT_TRUE(module_->Loaded()) << module_->Failure();
  }
  EXPECT_EQ(control::CallCount(control::FactoryRequestOf("Windows.Storage.StorageFolder")), 6u);
  EXPECT_TRUE(control::Sheets().empty());
  EXPECT_TRUE(control::Launches().empty());
  EXPECT_TRUE(Messages().empty());
}

// Each path names no file: a missing one in a folder, one relative to nothing the library
// knows, and one written with forward slashes. The existence check speaks for each of them,
// after the folder factory was acquired and before any other.
TEST_F(EarlyExit, LaunchOfAFileThatCannotBeOpenedReturnsZeroAndStartsNothing) {
  const std::u16string paths[] = {u"C:\\no\\such\\file.jpg", u"no-such-file.jpg", u"C:/no/such/file.jpg"};
  const control::Text filter = control::TextOf(u"\".jpg\"");
  for (const std::u16string& path : paths) {
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    EXPECT_EQ(Launch(Window(), path, filter.c_str()), 0);
  }
  control::PumpUntilIdle();
  EXPECT_EQ(control::DebugOutput(), std::vector<std::u16string>(3, u"File not found\n"));
  EXPECT_EQ(control::CallCount(control::FactoryRequestOf("Windows.Storage.StorageFolder")), 3u);
  EXPECT_EQ(control::CallCount(control::FactoryRequestOf("Windows.Storage.StorageFile")), 0u);
  EXPECT_TRUE(control::Launches().empty());
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace quillon::launchtest
