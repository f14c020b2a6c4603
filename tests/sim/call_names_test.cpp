// Faults and completion plans are armed by the name of the call they are for: a name that
// no simulated call uses is refused, so a misspelt name fails its test instead of arming
// nothing and letting the test pass untested.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime_api.h"
#include "sim/classes/classes_control.h"
#include "sim/classes/runtime_classes.h"
#include "sim/core/call_names.h"
#include "sim/core/faults.h"
#include "sim/core/text.h"
#include "sim/runtime/control.h"

namespace quillon {
namespace {

constexpr char Refused[] = "no simulated call is named";

TEST(CallNames, ArmingAMisspeltNameIsRefused) {
  EXPECT_DEATH(sim::FailCall("GetFolderFromPathAsnyc", 1, E_FAIL), Refused);
  EXPECT_DEATH(sim::FailCallsFrom("getFolderFromPathAsync", 1, E_FAIL), Refused);
  EXPECT_DEATH(sim::FailCall("GetFolderFromPathAsync ", 1, E_FAIL, sim::FaultMode::ThroughOperation), Refused);
  EXPECT_DEATH(sim::PlanCompletion("GetItemAsnc", 1, {sim::Completion::Held}), Refused);
  EXPECT_DEATH(sim::PlanCompletionsFrom("LaunchFile", 1, {sim::Completion::Held}), Refused);
  EXPECT_DEATH(sim::PlanNextCompletion("", {sim::Completion::Held}), Refused);
  EXPECT_DEATH((void)sim::CallCount("WindowsDeleteStrin"), Refused);
}

TEST(CallNames, APerClassNameIsRefusedForAClassThatIsNotSimulated) {
  EXPECT_DEATH(sim::FailCall("RoGetActivationFactory:Windows.Storage.StorageFlder", 1, E_FAIL), Refused);
  EXPECT_DEATH(sim::FailCall("GetForWindow:Windows.Storage.StorageFolder", 1, E_FAIL), Refused);
  EXPECT_DEATH(sim::FailCall("RoGetActivationFactory:", 1, E_FAIL), Refused);
}

TEST(CallNames, EverySimulatedClassHasItsPerClassNames) {
  for (const sim::classes::RuntimeClass& runtimeClass : sim::classes::RuntimeClasses) {
    const std::string name = sim::Utf8(runtimeClass.name);
    for (const char* call : {"DllGetActivationFactory:", "RoActivateInstance:", "RoGetActivationFactory:"}) {
      EXPECT_TRUE(sim::IsCallName(call + name)) << call << name;
    }
  }
}

// A name the table knows arms the call it names.
TEST(CallNames, AKnownNameArmsItsCall) {
  sim::Reset();
  sim::FailCall("WindowsCreateString", 1, E_OUTOFMEMORY);
  abi::HSTRING made = nullptr;
  EXPECT_EQ(WindowsCreateString(u"x", 1, &made), E_OUTOFMEMORY);
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(sim::CallCount("WindowsCreateString"), 1u);
  sim::Reset();
}

// The native build simulates the runtime's flat functions, COM and the system, which the
// Wine build refuses (Wine's own there): natively each name is a call's, and arms it.
TEST(CallNames, TheNamesOfTheNativeBuildsOwnCallsAreAccepted) {
  for (const char* name :
       {"CoCreateFreeThreadedMarshaler", "CoTaskMemAlloc", "GetFileAttributesW", "GetModuleHandleExW", "PostMessageW",
        "SetPropW", "WindowsCompareStringOrdinal", "WindowsCreateString", "WindowsCreateStringReference",
        "WindowsDuplicateString", "RoActivateInstance", "RoGetActivationFactory",
        "RoGetActivationFactory:Windows.Storage.StorageFolder", "RoActivateInstance:Windows.System.LauncherOptions"}) {
    EXPECT_TRUE(sim::IsCallName(name)) << name;
  }
  sim::Reset();
  sim::FailCall("RoGetActivationFactory", 1, E_ACCESSDENIED);
  constexpr char16_t className[] = u"Windows.Storage.StorageFolder";
  abi::HSTRING name = nullptr;
  ASSERT_EQ(WindowsCreateString(className, sizeof className / sizeof className[0] - 1, &name), S_OK);
  void* factory = nullptr;
  EXPECT_EQ(RoGetActivationFactory(name, abi::IidOf<abi::IActivationFactory>, &factory), E_ACCESSDENIED);
  EXPECT_EQ(factory, nullptr);
  WindowsDeleteString(name);
  EXPECT_EQ(sim::CallCount("RoGetActivationFactory"), 1u);
  sim::Reset();
}

}  // namespace
}  // namespace quillon
