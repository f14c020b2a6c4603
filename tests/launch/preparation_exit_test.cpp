// What each of the preparation's early exits leads to, through the export in both builds
// (under Wine on the shipped DLL): each step that the launch takes before its first handler
// runs, failed. The call returns 0, starts nothing and reports nothing back but a missing
// file, asks for no factory past its step, and the library unloads with everything released
// unless the step failed after it pinned itself.
#include <string>
#include <vector>

#include "tests/scenarios/scenario_tables.h"
#include "tests/support/library_fixture.h"

namespace quillon::launchtest {
namespace {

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
