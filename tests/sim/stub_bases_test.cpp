// The stub bases generated from the ABI headers: a slot answers E_NOTIMPL and empties every
// kind of out-parameter the headers have, a pointer to a value structure, an enumeration or a
// generic result as well as to an interface; an activation factory refuses a null instance.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "sim/classes/stubs.h"
#include "tests/sim/sim_fixture.h"

namespace quillon::simtest {
namespace {

using sim::classes::StubOf;

// A stub base made whole, as a class object makes it: IUnknown's slots and, for a Windows
// Runtime interface, IInspectable's, so that the stub's own slots can be called.
template <class Stub>
class WithUnknown : public Stub {
 public:
  HRESULT QUILLON_STDCALL QueryInterface(REFIID, void** object) noexcept override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG QUILLON_STDCALL AddRef() noexcept override { return 1; }
  ULONG QUILLON_STDCALL Release() noexcept override { return 1; }
};
template <class Stub>
class WithInspectable : public WithUnknown<Stub> {
 public:
  HRESULT QUILLON_STDCALL GetIids(ULONG*, IID**) noexcept override { return E_NOTIMPL; }
  HRESULT QUILLON_STDCALL GetRuntimeClassName(abi::HSTRING*) noexcept override { return E_NOTIMPL; }
  HRESULT QUILLON_STDCALL GetTrustLevel(abi::TrustLevel*) noexcept override { return E_NOTIMPL; }
};
template <class Interface>
using Stubbed = std::conditional_t<std::is_base_of_v<abi::IInspectable, Interface>,
                                   WithInspectable<typename StubOf<Interface>::type>,
                                   WithUnknown<typename StubOf<Interface>::type>>;

void* const LeftByCaller = reinterpret_cast<void*>(std::uintptr_t{0xBAD});

TEST(StubBases, ASlotEmptiesEveryKindOfOutParameter) {
  Stubbed<abi::IDataRequest> request;
  abi::DateTime deadline{12345};
  EXPECT_EQ(request.get_Deadline(&deadline), E_NOTIMPL);
  EXPECT_EQ(deadline.UniversalTime, 0);

  Stubbed<abi::IDataTransferManager> manager;
  abi::EventRegistrationToken token{7};
  EXPECT_EQ(manager.add_DataRequested(nullptr, &token), E_NOTIMPL);
  EXPECT_EQ(token.value, 0);

  Stubbed<abi::IStorageItem> item;
  abi::FileAttributes attributes = abi::FileAttributesDirectory;
  EXPECT_EQ(item.get_Attributes(&attributes), E_NOTIMPL);
  EXPECT_EQ(attributes, abi::FileAttributesNormal);

  Stubbed<abi::IQueryOptions> options;
  abi::FolderDepth depth = abi::FolderDepth::Deep;
  EXPECT_EQ(options.get_FolderDepth(&depth), E_NOTIMPL);
  EXPECT_EQ(depth, abi::FolderDepth::Shallow);

  Stubbed<abi::LaunchOperation> launch;
  abi::boolean launched = 1;
  EXPECT_EQ(launch.GetResults(&launched), E_NOTIMPL);
  EXPECT_EQ(launched, 0);
  auto* handler = static_cast<abi::IAsyncOperationCompletedHandler<abi::boolean>*>(LeftByCaller);
  EXPECT_EQ(launch.get_Completed(&handler), E_NOTIMPL);
  EXPECT_EQ(handler, nullptr);

  Stubbed<abi::IDataTransferManagerInterop> interop;
  void* found = LeftByCaller;
  EXPECT_EQ(interop.GetForWindow(nullptr, abi::IidOf<abi::IDataTransferManager>, &found), E_NOTIMPL);
  EXPECT_EQ(found, nullptr);
}

// A null out-parameter is the caller's to pass: the slot answers as for any other.
TEST(StubBases, ASlotGivenANullOutParameterStillAnswersNotImplemented) {
  Stubbed<abi::IStorageItem> item;
  EXPECT_EQ(item.get_Name(nullptr), E_NOTIMPL);
  EXPECT_EQ(item.IsOfType(abi::StorageItemTypesFile, nullptr), E_NOTIMPL);
  Stubbed<abi::IAsyncInfo> info;
  EXPECT_EQ(info.get_Status(nullptr), E_NOTIMPL);
}

// The launcher's class has statics only: its factory constructs nothing, and refuses a null
// instance before that, as the runtime's factories do.
using StubBasesInTheSimulation = SimTest;

TEST_F(StubBasesInTheSimulation, AFactoryOfAClassWithStaticsOnlyRefusesANullInstanceAndHandsOutNothing) {
  abi::IActivationFactory* factory = Factory<abi::IActivationFactory>(u"Windows.System.Launcher");
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->ActivateInstance(nullptr), E_POINTER);
  auto* instance = static_cast<abi::IInspectable*>(LeftByCaller);
  EXPECT_EQ(factory->ActivateInstance(&instance), E_NOTIMPL);
  EXPECT_EQ(instance, nullptr);
  factory->Release();
}

}  // namespace
}  // namespace quillon::simtest
