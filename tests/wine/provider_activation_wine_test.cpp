// Wine's own combase finds the provider through the prefix's registration, for every
// class the library activates, and hands back exactly what the provider answers.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime_api.h"
#include "tests/support/wine/registered_classes.h"
#include "tests/support/wine/sim_provider.h"

namespace quillon::wine_tier {
namespace {

class ProviderActivation : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(provider_.Loaded()) << "the provider's control API is missing (QUILLON_SIM_PROVIDER)";
    provider_.Reset();
    const std::string name = GetParam();
    const std::wstring wide(name.begin(), name.end());
    ASSERT_EQ(WindowsCreateString(wide.c_str(), static_cast<UINT32>(wide.size()), &className_), S_OK);
  }
  void TearDown() override { WindowsDeleteString(className_); }

  SimProvider provider_;
  abi::HSTRING className_ = nullptr;
};

// Wine's combase leaves the out-parameter as it was when the request fails; the library
// empties its holder before every request, and relies on a failure leaving it empty.
TEST_P(ProviderActivation, EveryRequestReachesTheProvider) {
  const unsigned liveBefore = provider_.LiveObjects();
  void* factory = nullptr;
  const HRESULT served = RoGetActivationFactory(className_, abi::IidOf<abi::IActivationFactory>, &factory);
  EXPECT_EQ(provider_.FactoryRequests(GetParam()), 1u);
  EXPECT_EQ(provider_.FactoryRequests(), 1u);
  if (provider_.ServesClasses()) {
    ASSERT_EQ(served, S_OK);
    ASSERT_NE(factory, nullptr);
    EXPECT_GT(provider_.LiveObjects(), liveBefore);
    static_cast<abi::IActivationFactory*>(factory)->Release();
    // combase keeps no reference of its own: what the library releases is gone.
    EXPECT_EQ(provider_.LiveObjects(), liveBefore);
  } else {
    EXPECT_EQ(served, REGDB_E_CLASSNOTREG);
    EXPECT_EQ(factory, nullptr);
  }
}

TEST_P(ProviderActivation, AFaultOfTheProviderIsTheCallersResult) {
  constexpr HRESULT failure = static_cast<HRESULT>(0x80070020u);
  provider_.FailCall(SimProvider::FactoryRequestOf(GetParam()), 1, failure);
  void* factory = nullptr;
  EXPECT_EQ(RoGetActivationFactory(className_, abi::IidOf<abi::IActivationFactory>, &factory), failure);
  EXPECT_EQ(factory, nullptr);
  abi::IInspectable* instance = nullptr;
  // Only the first request was armed to fail.
  const HRESULT activated = RoActivateInstance(className_, &instance);
  EXPECT_EQ(provider_.FactoryRequests(GetParam()), 2u);
  if (!provider_.ServesClasses()) {
    EXPECT_EQ(activated, REGDB_E_CLASSNOTREG);
  } else if (activated == S_OK) {
    instance->Release();
  }
}

INSTANTIATE_TEST_SUITE_P(Classes, ProviderActivation, testing::ValuesIn(RegisteredClasses),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& character : name) {
                             if (character == '.') character = '_';
                           }
                           return name;
                         });

// The provider's control API refuses to arm a name that no simulated call uses, as the
// native simulation does: the process ends with the refusal, so a misspelt name fails its
// test instead of arming nothing.
TEST(ProviderControl, ArmingAMisspeltNameIsRefused) {
  constexpr char refused[] = "no simulated call is named";
  EXPECT_DEATH(SimProvider().FailCall("GetFolderFromPathAsnyc", 1, E_FAIL), refused);
  EXPECT_DEATH(SimProvider().PlanCompletion("GetItemAsnc", 1, QUILLON_SIM_COMPLETE_HELD), refused);
  EXPECT_DEATH(SimProvider().FailCall(SimProvider::FactoryRequestOf("Windows.Storage.StorageFlder"), 1, E_FAIL),
               refused);
}

// Under Wine the runtime's flat functions, COM and the system are Wine's own: a fault armed
// on one of their names would never take effect, so the provider refuses those names as it
// refuses a misspelt one, the process ending with the same message.
TEST(ProviderControl, ANameOfACallThatOnlyTheNativeBuildSimulatesIsRefused) {
  constexpr char refused[] = "no simulated call is named";
  for (const char* name : {"RoGetActivationFactory", "RoActivateInstance", "CoTaskMemAlloc", "PostMessageW",
                           "WindowsCreateStringReference", "GetModuleHandleExW"}) {
    SCOPED_TRACE(name);
    EXPECT_DEATH(SimProvider().FailCall(name, 1, E_FAIL), refused);
    EXPECT_DEATH(SimProvider().CallCount(name), refused);
  }
  EXPECT_DEATH(SimProvider().FailCall("RoGetActivationFactory:Windows.Storage.StorageFolder", 1, E_FAIL), refused);
}

// A factory's ActivateInstance is the provider's, which combase's RoActivateInstance calls:
// its name is accepted and its fault is the activation's result.
TEST(ProviderControl, AFaultOfAFactorysActivateInstanceIsTheActivationsResult) {
  SimProvider provider;
  ASSERT_TRUE(provider.Loaded());
  provider.Reset();
  const unsigned liveBefore = provider.LiveObjects();
  constexpr HRESULT failure = static_cast<HRESULT>(0x80070020u);
  provider.FailCall("ActivateInstance", 1, failure);
  abi::HSTRING className = nullptr;
  const std::wstring name = L"Windows.System.LauncherOptions";
  ASSERT_EQ(WindowsCreateString(name.c_str(), static_cast<UINT32>(name.size()), &className), S_OK);
  abi::IInspectable* instance = nullptr;
  EXPECT_EQ(RoActivateInstance(className, &instance), failure);
  EXPECT_EQ(instance, nullptr);
  EXPECT_EQ(provider.CallCount("ActivateInstance"), 1u);
  // Only the first was armed.
  ASSERT_EQ(RoActivateInstance(className, &instance), S_OK);
  ASSERT_NE(instance, nullptr);
  instance->Release();
  EXPECT_EQ(provider.CallCount("ActivateInstance"), 2u);
  // The factories combase asked for and the instance are gone with the last release.
  EXPECT_EQ(provider.LiveObjects(), liveBefore);
  WindowsDeleteString(className);
  provider.Reset();
}

}  // namespace
}  // namespace quillon::wine_tier
