// The launch's early exits through the export, in both builds (under Wine on the shipped
// DLL, all in one process). Calls that stop before the library pins itself: the host's free
// unloads the library after each of them, and a file that cannot be opened is reported on
// the debugger and starts nothing. And each step that the preparation takes before its
// first handler runs, failed: the call returns 0, starts nothing and reports nothing back
// but a missing file, asks for no factory past its step, and the library unloads with
// everything released unless the step failed after it pinned itself. (What only the native
// build sees of them, the slots each leaves: early_exits_native_test.cpp.)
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

class PreparationExitOutcome : public control::LibraryFixture, public testing::WithParamInterface<scenarios::ExitRow> {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    Create(scenarios::LaunchTree);
  }

  void ExpectTheExit(const scenarios::ExitRow& c) {
    if (c.call != nullptr) control::FailCall(c.call, 1, E_FAIL);
    if (c.factoryOf != nullptr) control::FailCall(control::FactoryRequestOf(c.factoryOf), 1, E_FAIL);
    if (c.instanceOf != nullptr) control::FailCall(control::ActivationOf(c.instanceOf), 1, E_FAIL);
    const control::Text filter = control::TextOf(u"\".jpg\"");
    const int result = c.path == nullptr ? module_->LaunchImageViewer(Window(), nullptr, filter.c_str())
                                         : Launch(Window(), c.path, filter.c_str());
    EXPECT_EQ(result, 0);
    control::PumpUntilIdle();
    EXPECT_TRUE(control::Launches().empty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(control::DebugOutput(),
              c.fileNotFound ? std::vector<std::u16string>{u"File not found\n"} : std::vector<std::u16string>{});
    EXPECT_EQ(control::CallCount("GetResults"), 0u) << "a handler of the launch ran";
    // The factories of the slots it refreshed and of the one it failed at, none after.
    for (int slot = 0; slot < 3; ++slot) {
      const bool asked = slot < c.refreshed || slot == c.emptied;
      EXPECT_EQ(control::CallCount(control::FactoryRequestOf(Factories[slot])), asked ? 1u : 0u) << Factories[slot];
    }
    if (c.refreshed == 0 && c.emptied < 0) {
      EXPECT_EQ(control::FactoryRequests(), 0u) << "a factory was asked for before the path was checked";
    }
    // A step that fails after the pin leaves the library in the process, with its slots.
    const bool gone = module_->Unload();
    EXPECT_EQ(gone, !c.pins);
    if (!gone) return;
    module_.reset();
    control::PumpUntilIdle();
    EXPECT_EQ(control::Held(), heldAtStart_) << "the unload left something behind";
  }

 private:
  // The factories the preparation asks for, in its order: those of its first three slots.
  static constexpr const char* Factories[] = {"Windows.Storage.StorageFolder", "Windows.Storage.StorageFile",
                                              "Windows.System.Launcher"};
};

std::string ExitRowName(const testing::TestParamInfo<scenarios::ExitRow>& info) { return info.param.name; }

TEST_P(PreparationExitOutcome, ReturnsZeroAndNothingReportsBack) { ExpectTheExit(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Exits, PreparationExitOutcome, testing::ValuesIn(scenarios::ExitRows), ExitRowName);

}  // namespace
}  // namespace quillon::launchtest
