// The module pin under Wine's real loader, over the pin probe: once the library's code has
// pinned its module, FreeLibrary leaves it in the process and runs no teardown, and what it
// handed out before runs its code when released afterwards on another thread; without a
// pin, FreeLibrary unloads it and the teardown runs. A pinned module stays until the process
// ends, so every test here runs in a process of its own.
#include <gtest/gtest.h>

#include <thread>

#include "tests/lifetime/pin_probe.h"
#include "tests/support/fake_object.h"
#include "tests/support/wine/modules.h"

namespace quillon::wine_tier {
namespace {

// Owned by the test: the probe's teardown releases the reference it holds.
class HeldObject final : public test_support::FakeObject<abi::IInspectable> {
 public:
  HeldObject() : FakeObject("held") {}

 private:
  void LastReleased() override {}
};

class ModulePinTest : public testing::Test {
 protected:
  void SetUp() override {
    path_ = ModulePathFromEnvironment(L"QUILLON_PIN_PROBE");
    ASSERT_FALSE(path_.empty()) << "QUILLON_PIN_PROBE is not set";
    ASSERT_EQ(GetModuleHandleW(path_.c_str()), nullptr) << "the probe is loaded already";
    module_ = LoadLibraryW(path_.c_str());
    ASSERT_NE(module_, nullptr);
    handOut_ = ExportAs<pin_probe::HandOutFunction>(GetProcAddress(module_, pin_probe::HandOutName));
    hold_ = ExportAs<pin_probe::HoldFunction>(GetProcAddress(module_, pin_probe::HoldName));
    ASSERT_NE(handOut_, nullptr);
    ASSERT_NE(hold_, nullptr);
    hold_(&held_);
    ASSERT_EQ(held_.References(), 2u);
  }

  bool InProcess() const { return GetModuleHandleW(path_.c_str()) != nullptr; }

  std::wstring path_;
  HMODULE module_ = nullptr;
  pin_probe::HandOutFunction handOut_ = nullptr;
  pin_probe::HoldFunction hold_ = nullptr;
  HeldObject held_;
};

TEST_F(ModulePinTest, APinnedModuleStaysThroughFreeLibraryAndWhatItHandedOutStillRuns) {
  abi::IVector<abi::IStorageItem*>* handedOut = nullptr;
  ASSERT_EQ(handOut_(TRUE, &handedOut), S_OK);
  ASSERT_NE(handedOut, nullptr);

  ASSERT_NE(FreeLibrary(module_), FALSE);
  EXPECT_TRUE(InProcess());
  // No teardown ran: the probe still holds its reference.
  EXPECT_EQ(held_.References(), 2u);

  // The platform lets go later, on a thread of its own.
  UINT32 size = 1;
  HRESULT sized = E_FAIL;
  ULONG left = 1;
  std::thread platform([&] {
    sized = handedOut->get_Size(&size);
    left = handedOut->Release();
  });
  platform.join();
  EXPECT_EQ(sized, S_OK);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(left, 0u);

  // Loaded again, the pinned module is the same copy, with its state.
  HMODULE again = LoadLibraryW(path_.c_str());
  EXPECT_EQ(again, module_);
  ASSERT_NE(FreeLibrary(again), FALSE);
  EXPECT_TRUE(InProcess());
  // The probe outlives this test's object; it must not release it at the end of the process.
  hold_(nullptr);
  EXPECT_EQ(held_.References(), 1u);
}

TEST_F(ModulePinTest, WithoutAPinFreeLibraryUnloadsAndTheTeardownRuns) {
  // Handing out alone pins nothing; what was handed out must go before the code does.
  abi::IVector<abi::IStorageItem*>* handedOut = nullptr;
  ASSERT_EQ(handOut_(FALSE, &handedOut), S_OK);
  EXPECT_EQ(handedOut->Release(), 0u);

  ASSERT_NE(FreeLibrary(module_), FALSE);
  EXPECT_FALSE(InProcess());
  EXPECT_EQ(held_.References(), 1u);
}

}  // namespace
}  // namespace quillon::wine_tier
