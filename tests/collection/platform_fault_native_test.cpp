// What the collection asks of the platform, observed and failed through the simulated
// runtime: the free-threaded marshaler, task memory and error origination.
#include <string_view>

#include "platform/runtime_api.h"
#include "tests/collection/collection_fixture.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/native_control.h"

namespace quillon::collection_test {
namespace {

using PlatformFaultTest = CollectionTest;
using test_support::FailingAllocation;

InterfaceHolder<abi::IMarshal> MarshalFace(abi::IUnknown* object) {
  InterfaceHolder<abi::IMarshal> marshal;
  EXPECT_EQ(object->QueryInterface(abi::IidOf<abi::IMarshal>, marshal.PutVoid()), S_OK);
  return marshal;
}

// Each IMarshal operation, called with recognisable arguments (pointer, context 3, flags
// 1), and what the simulated marshaler records of them.
struct MarshalCall {
  const char* name;
  HRESULT (*call)(abi::IMarshal*, void* pointer);
  bool recordsPointer;
  DWORD context;
  DWORD flags;
};
const MarshalCall marshalCalls[] = {
    {"GetUnmarshalClass",
     [](abi::IMarshal* m, void* p) {
       CLSID clsid{};
       return m->GetUnmarshalClass(abi::IidOf<abi::IUnknown>, p, 3, nullptr, 1, &clsid);
     },
     true, 3, 1},
    {"GetMarshalSizeMax",
     [](abi::IMarshal* m, void* p) {
       DWORD size = 0;
       return m->GetMarshalSizeMax(abi::IidOf<abi::IUnknown>, p, 3, nullptr, 1, &size);
     },
     true, 3, 1},
    {"MarshalInterface",
     [](abi::IMarshal* m, void* p) {
       return m->MarshalInterface(nullptr, abi::IidOf<abi::IUnknown>, p, 3, nullptr, 1);
     },
     true, 3, 1},
    {"UnmarshalInterface",
     [](abi::IMarshal* m, void* p) {
       return m->UnmarshalInterface(nullptr, abi::IidOf<abi::IUnknown>, static_cast<void**>(p));
     },
     true, 0, 0},
    {"ReleaseMarshalData", [](abi::IMarshal* m, void*) { return m->ReleaseMarshalData(nullptr); }, false, 0, 0},
    {"DisconnectObject", [](abi::IMarshal* m, void*) { return m->DisconnectObject(3); }, false, 3, 0},
};

TEST_F(PlatformFaultTest, EachObjectKeepsOneMarshalerAndForwardsToIt) {
  auto vector = MakeVector({&a});
  EXPECT_EQ(control::LiveMarshalers(), 1u);
  auto iterator = First(vector.Get());
  EXPECT_EQ(control::LiveMarshalers(), 2u);

  for (abi::IUnknown* object :
       {static_cast<abi::IUnknown*>(vector.Get()), static_cast<abi::IUnknown*>(iterator.Get())}) {
    auto marshal = MarshalFace(object);
    void* pointer = &a;
    for (const MarshalCall& call : marshalCalls) {
      SCOPED_TRACE(call.name);
      // The simulated marshaler cannot unmarshal; its answer comes back unchanged.
      const HRESULT expected = std::string_view(call.name) == "UnmarshalInterface" ? E_NOTIMPL : S_OK;
      EXPECT_EQ(call.call(marshal.Get(), pointer), expected);
      const control::MarshalerCall seen = control::LastMarshalerCall();
      ASSERT_NE(seen.name, nullptr);
      EXPECT_STREQ(seen.name, call.name);
      EXPECT_EQ(seen.pointer, call.recordsPointer ? pointer : nullptr);
      EXPECT_EQ(seen.context, call.context);
      EXPECT_EQ(seen.flags, call.flags);
    }
  }
  iterator.Reset();
  EXPECT_EQ(control::LiveMarshalers(), 1u);
  vector.Reset();
  EXPECT_EQ(control::LiveMarshalers(), 0u);
}

// The vector's marshaler fails, then the iterator's: each object works on without one.
TEST_F(PlatformFaultTest, AnObjectWithoutMarshalerWorksAndAnswersOutOfMemoryToMarshaling) {
  for (unsigned failing : {1u, 2u}) {
    SCOPED_TRACE(failing == 1 ? "vector" : "iterator");
    control::ResetRuntime();
    control::FailCall("CoCreateFreeThreadedMarshaler", failing, E_OUTOFMEMORY);
    auto vector = MakeVector({&a, &b});
    auto iterator = First(vector.Get());
    EXPECT_EQ(control::CallCount("CoCreateFreeThreadedMarshaler"), 2u);
    EXPECT_EQ(control::LiveMarshalers(), 1u);
    EXPECT_TRUE(Holds(vector.Get(), {&a, &b}));
    Item item = nullptr;
    EXPECT_EQ(iterator->get_Current(&item), S_OK);
    EXPECT_EQ(item, &a);
    item->Release();

    abi::IUnknown* without = failing == 1 ? static_cast<abi::IUnknown*>(vector.Get()) : iterator.Get();
    InterfaceHolder<abi::IAgileObject> agile;
    EXPECT_EQ(without->QueryInterface(abi::IidOf<abi::IAgileObject>, agile.PutVoid()), S_OK) << "still agile";
    auto marshal = MarshalFace(without);
    for (const MarshalCall& call : marshalCalls) EXPECT_EQ(call.call(marshal.Get(), &a), E_OUTOFMEMORY) << call.name;
    EXPECT_TRUE(control::OriginatedErrors().empty()) << "the failure is silent";
  }
}

// Natively the marshaler's allocation is one of the non-throwing ones, so this reaches the
// case of a store that cannot be allocated after the marshaler was made.
TEST_F(PlatformFaultTest, AFailedCreationGivesTheMarshalerBack) {
  for (unsigned occurrence = 1;; ++occurrence) {
    SCOPED_TRACE(::testing::Message() << "allocation " << occurrence);
    InterfaceHolder<ItemVector> vector;
    {
      FailingAllocation failing(occurrence);
      const HRESULT result = collection::CreateStorageItemVector(vector.Put());
      if (!failing.Happened()) break;
      EXPECT_EQ(result == S_OK, static_cast<bool>(vector));
    }
    vector.Reset();
    EXPECT_EQ(control::LiveMarshalers(), 0u);
  }
}

TEST_F(PlatformFaultTest, GetIidsTakesTaskMemoryAndReportsItsFailure) {
  auto vector = MakeVector();
  auto iterator = First(vector.Get());
  for (abi::IInspectable* object :
       {static_cast<abi::IInspectable*>(vector.Get()), static_cast<abi::IInspectable*>(iterator.Get())}) {
    ULONG count = 0;
    IID* iids = nullptr;
    ASSERT_EQ(object->GetIids(&count, &iids), S_OK);
    EXPECT_EQ(control::LiveTaskAllocations(), 1u);
    CoTaskMemFree(iids);
    EXPECT_EQ(control::LiveTaskAllocations(), 0u);

    control::FailCall("CoTaskMemAlloc", control::CallCount("CoTaskMemAlloc") + 1, E_OUTOFMEMORY);
    count = 99;
    iids = reinterpret_cast<IID*>(Sentinel());
    EXPECT_EQ(object->GetIids(&count, &iids), E_OUTOFMEMORY);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(iids, nullptr);
    EXPECT_EQ(control::LiveTaskAllocations(), 0u);
  }
}

TEST_F(PlatformFaultTest, OnlyTheInspectableQueriesOriginateNotImplemented) {
  auto vector = MakeVector();
  auto iterator = First(vector.Get());
  abi::IVectorView<Item>* view = nullptr;
  EXPECT_EQ(vector->GetView(&view), E_NOTIMPL);
  EXPECT_TRUE(control::OriginatedErrors().empty());

  abi::TrustLevel level{};
  abi::HSTRING name = nullptr;
  EXPECT_EQ(vector->GetTrustLevel(&level), E_NOTIMPL);
  EXPECT_EQ(vector->GetRuntimeClassName(&name), E_NOTIMPL);
  EXPECT_EQ(iterator->GetTrustLevel(&level), E_NOTIMPL);
  EXPECT_EQ(iterator->GetRuntimeClassName(&name), E_NOTIMPL);
  EXPECT_EQ(control::OriginatedErrors(), (std::vector<HRESULT>{E_NOTIMPL, E_NOTIMPL, E_NOTIMPL, E_NOTIMPL}));
}

}  // namespace
}  // namespace quillon::collection_test
