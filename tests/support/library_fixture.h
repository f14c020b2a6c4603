// A test of the library as a host loads it, in both builds: the platform reset, a fresh
// tree mounted as C:, a window of the test's thread, the library loaded afresh (under Wine a
// copy of the DLL no earlier test has loaded: the tests of a program share its process). At
// the end every held operation completes, the platform goes idle, the library is unloaded
// for good where it can be (natively always, ending its pin; under Wine only while it has not
// pinned itself), and then everything that it was handed must have been released
// (control::Holdings).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/library_module.h"
#include "tests/support/platform_control.h"

namespace quillon::control {

// Unloads the module after the platform has gone idle, as only the end of a test can: a
// pinned module natively for real, after the host's free has been seen to leave it. True
// when the module is gone.
bool UnloadForGood(test_support::LibraryModule& module);

class LibraryFixture : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Ready()) << "the simulated platform cannot be driven (QUILLON_SIM_PROVIDER)";
    Reset();
    window_.emplace();
    heldAtStart_ = Held();
    module_ = std::make_unique<test_support::LibraryModule>(test_support::FreshLibraryPath());
    ASSERT_TRUE(module_->Loaded()) << module_->Failure();
  }
  void TearDown() override {
    SetDefaultCompletion({});
    CompleteAllHeld();
    PumpUntilIdle();
    const bool gone = module_ != nullptr && UnloadForGood(*module_);
    module_.reset();
    PumpUntilIdle();
    LeaveApartment();
    if (gone) {
      EXPECT_EQ(Held(), heldAtStart_) << "left behind after unload";
    }
    End();
  }

  void Create(const std::vector<std::string>& relatives) const {
    for (const std::string& relative : relatives) tree_.Create(relative);
  }
  // The exports' text for a path named under C:.
  Text Path(std::u16string_view text) const { return tree_.Path(text); }

  int Share(HWND window, std::u16string_view list, std::u16string_view title = u"title",
            std::u16string_view description = u"") const {
    const Text pathList = Path(list);
    const Text titleText = TextOf(title);
    const Text descriptionText = TextOf(description);
    return module_->ShareThisList(window, pathList.c_str(), titleText.c_str(), descriptionText.c_str());
  }
  int Launch(HWND window, std::u16string_view file, const WCHAR* filter = nullptr) const {
    const Text path = Path(file);
    return module_->LaunchImageViewer(window, path.c_str(), filter);
  }

  // The host's window, made after the reset, which forgets the windows natively.
  HWND Window() const { return window_->Handle(); }
  std::vector<Message> Messages() { return window_->Messages(); }

  MountedTree tree_;
  std::optional<TestWindow> window_;
  std::unique_ptr<test_support::LibraryModule> module_;
  Holdings heldAtStart_;
};

}  // namespace quillon::control
