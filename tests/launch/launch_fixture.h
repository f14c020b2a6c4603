// The library loaded afresh per test over the simulated platform with every runtime
// class, a small tree of photos mounted as C:, and at the end the checks that the launch
// left nothing behind: the module unloads, and every simulated object and string is gone.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "launch/launch_failure_message.h"
#include "tests/launch/launch_probe_access.h"
#include "tests/support/library_module.h"
#include "tests/support/native_control.h"
#include "tests/support/platform_control.h"

namespace quillon::launchtest {

using launch::LaunchFailureMessage;

HWND Window(std::uintptr_t value);

class LaunchTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates a file (or, with a trailing '/', a folder) beneath the tree.
  void Create(const std::string& relative);

  int Launch(const std::u16string& path, const WCHAR* filter = nullptr, HWND window = Window(0x100)) {
    return module_->LaunchImageViewer(window, path.c_str(), filter);
  }
  int Launch(std::nullptr_t, const WCHAR* filter = nullptr, HWND window = Window(0x100)) {
    return module_->LaunchImageViewer(window, nullptr, filter);
  }

  // Completes every held operation, one at a time in the order they were started, each
  // once the one before it has been handled; returns how many were completed.
  std::size_t CompleteHeldInOrder();

  // The search filter on the query options in NeighbourQueryOptions ("(none)" for none).
  std::u16string QueryFilter() const;
  std::vector<UINT> Messages() const;

  control::MountedTree tree_;
  std::unique_ptr<test_support::LibraryModule> module_;
  launch_probe::Access* probe_ = nullptr;
  std::size_t liveStrings_ = 0;
};

// What the six holders that the preparation fills hold, in its order, each with a reference
// of the test's own, so that no address is reused while the test compares them.
class HeldObjects {
 public:
  explicit HeldObjects(const launch_probe::Access& probe);
  HeldObjects(const HeldObjects&) = delete;
  HeldObjects& operator=(const HeldObjects&) = delete;
  ~HeldObjects();
  abi::IUnknown* operator[](std::size_t holder) const { return held_[holder]; }

 private:
  abi::IUnknown* held_[6] = {};
};

}  // namespace quillon::launchtest
