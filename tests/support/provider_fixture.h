// Under Wine: a test of the shipped DLL that drives and reads the provider DLL itself, where
// the control surface of both builds says too little (the record's very text, the sheet's
// items handed over, the debugger output of the process). Its set-up:
// the provider's control API and the debugger output ready, a window of the test's thread,
// the provider reset, a fresh temporary tree, and the library loaded as a host loads it; at
// the end the platform idle and the library freed.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/library_module.h"
#include "tests/support/platform_control.h"
#include "tests/support/wine/debug_output.h"
#include "tests/support/wine/message_window.h"
#include "tests/support/wine/sim_provider.h"

namespace quillon::wine_tier {

class ProviderFixture : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(provider_.Loaded()) << "the provider's control API is missing (QUILLON_SIM_PROVIDER)";
    ASSERT_TRUE(provider_.ServesClasses());
    ASSERT_TRUE(debugOutput_.Installed());
    ASSERT_NE(window_.Handle(), nullptr);
    provider_.Reset();
    library_ = std::make_unique<test_support::LibraryModule>();
    ASSERT_TRUE(library_->Loaded()) << library_->Failure();
  }
  void TearDown() override {
    provider_.WaitUntilIdle();
    library_.reset();
  }

  // Each relative path a file, or with a trailing '/' a folder, in the tree.
  void Create(const std::vector<std::string>& relatives) const {
    for (const std::string& relative : relatives) tree_.Create(relative);
  }
  // The tree's folder, and the Windows path of a file in it (relative with backslashes).
  std::wstring Folder() const { return tree_.Root().wstring(); }
  std::wstring Path(const std::wstring& relative) const { return Folder() + L"\\" + relative; }

  SimProvider provider_;
  DebugOutputCapture debugOutput_;
  MessageWindow window_;
  control::MountedTree tree_;
  std::unique_ptr<test_support::LibraryModule> library_;
};

}  // namespace quillon::wine_tier
