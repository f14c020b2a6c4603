// The class table: every row's class is activatable once the classes are installed, and
// its factory is that class's.
#include "sim/classes/runtime_classes.h"
#include "tests/sim/sim_fixture.h"

namespace quillon::simtest {
namespace {

using ClassTableTest = SimTest;

TEST_F(ClassTableTest, EveryRowIsActivatableAndItsFactoryIsItsClasss) {
  for (const sim::classes::RuntimeClass& runtimeClass : sim::classes::RuntimeClasses) {
    SCOPED_TRACE(sim::Utf8(runtimeClass.name));
    void* found = nullptr;
    ASSERT_EQ(RoGetActivationFactory(Text(runtimeClass.name).Get(), abi::IidOf<abi::IActivationFactory>, &found), S_OK);
    auto* factory = static_cast<abi::IActivationFactory*>(found);
    abi::HSTRING name = nullptr;
    EXPECT_EQ(factory->GetRuntimeClassName(&name), S_OK);
    EXPECT_EQ(Take(name), std::u16string(runtimeClass.name) + u" factory");
    factory->Release();
  }
}

}  // namespace
}  // namespace quillon::simtest
