// A share through the exports of the library as shipped, over the simulated runtime with
// its classes, on a small tree of real files mounted as C:. Every test loads the library
// afresh; at the end it waits for the platform, unloads the library and checks that every
// simulated object the library was handed has been released.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/library_module.h"
#include "tests/support/native_control.h"
#include "tests/support/platform_control.h"

namespace quillon::share_test {

inline HWND Window(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }

using control::NamesOf;

class ShareFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates each file (or, with a trailing '/', folder) beneath C:.
  void Create(const std::vector<std::string>& relatives);
  int Share(HWND window, const std::u16string& list, const std::u16string& title = u"title",
            const std::u16string& description = u"") {
    return module_->ShareThisList(window, list.c_str(), title.c_str(), description.c_str());
  }
  // Unloads the library after the platform has finished; true when it went.
  bool Unload();

  control::MountedTree tree_;
  std::unique_ptr<test_support::LibraryModule> module_;
  std::size_t liveAtStart_ = 0;
};

}  // namespace quillon::share_test
