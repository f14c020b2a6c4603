// What each of the preparation's early exits leads to, through the export in both builds
// (under Wine on the shipped DLL): each step that the launch takes before its first handler
// runs, failed. The call returns 0, starts nothing and reports nothing back but a missing
// file, asks for no factory past its step, and the library unloads with everything released
// unless the step failed after it pinned itself. The exits before the pin and those after it
// are sources of their own: under Wine the first run in one process, the others each in a
// process of its own.
#pragma once

#include <string>
#include <vector>

#include "tests/scenarios/scenario_tables.h"
#include "tests/support/library_fixture.h"

namespace quillon::launchtest {

class ExitOutcome : public control::LibraryFixture {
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

// The rows of the exit table whose step fails after the pin, or before it.
inline std::vector<scenarios::ExitRow> ExitRowsAfterThePin(bool afterThePin) {
  std::vector<scenarios::ExitRow> rows;
  for (const scenarios::ExitRow& row : scenarios::ExitRows) {
    if (row.pins == afterThePin) rows.push_back(row);
  }
  return rows;
}

inline std::string ExitRowName(const testing::TestParamInfo<scenarios::ExitRow>& info) { return info.param.name; }

}  // namespace quillon::launchtest
