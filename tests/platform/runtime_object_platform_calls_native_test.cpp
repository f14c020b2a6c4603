// The runtime-object base's calls into the platform, observed and failed in the simulated
// runtime: the IID array in task memory, the originated errors, the free-threaded marshaler.
#include <vector>

#include "tests/platform/runtime_object_fixture.h"
#include "tests/support/native_control.h"

namespace {

using quillon::probe::Face;
using quillon::probe::Probe;
using quillon::probe::RuntimeObjectTest;

TEST_F(RuntimeObjectTest, GetIidsListsPrimaryWeakSourceAndExtrasFromTaskMemory) {
  auto* object = new Probe();
  // Each pass reaches GetIids through a different face's IInspectable, so the same three IIDs in
  // the same order must come back whichever face is asked.
  for (quillon::abi::IInspectable* face :
       {static_cast<quillon::abi::IInspectable*>(static_cast<quillon::probe::IPrimaryFace*>(object)),
        static_cast<quillon::abi::IInspectable*>(static_cast<quillon::probe::IExtraFace*>(object))}) {
    ULONG count = 99;
    IID* iids = nullptr;
    ASSERT_EQ(face->GetIids(&count, &iids), S_OK);
    ASSERT_EQ(count, 3u);
    EXPECT_TRUE(quillon::abi::SameIid(iids[0], quillon::abi::IidOf<quillon::probe::IPrimaryFace>));
    EXPECT_TRUE(quillon::abi::SameIid(iids[1], quillon::abi::IidOf<quillon::abi::IWeakReferenceSource>));
    EXPECT_TRUE(quillon::abi::SameIid(iids[2], quillon::abi::IidOf<quillon::probe::IExtraFace>));
    // The array is the one live task allocation. Freeing it at the end of each pass keeps the
    // second pass at 1 instead of 2, and lets TearDown find 0.
    EXPECT_EQ(quillon::control::LiveTaskAllocations(), 1u);
    CoTaskMemFree(iids);
  }
  // The failing occurrence is taken from the call counter, because the passes above have already
  // allocated: one more than the calls made so far is the next allocation.
  quillon::control::FailCall("CoTaskMemAlloc", quillon::control::CallCount("CoTaskMemAlloc") + 1, E_OUTOFMEMORY);
  // Both outputs start with values a failure must overwrite, so 0 and null below prove that
  // GetIids cleared them instead of leaving them alone.
  ULONG count = 99;
  IID* iids = reinterpret_cast<IID*>(1);
  EXPECT_EQ(object->GetIids(&count, &iids), E_OUTOFMEMORY);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(iids, nullptr);
  object->Release();
}

TEST_F(RuntimeObjectTest, ClassNameAndTrustLevelAreNotImplementedAndOriginated) {
  auto* object = new Probe();
  quillon::abi::HSTRING name = reinterpret_cast<quillon::abi::HSTRING>(1);
  EXPECT_EQ(object->GetRuntimeClassName(&name), E_NOTIMPL);
  EXPECT_EQ(name, nullptr);
  // Unlike the name, which a refusal sets to null, the level must keep what the caller put there,
  // so 77 has to survive the call.
  auto level = static_cast<quillon::abi::TrustLevel>(77);
  EXPECT_EQ(object->GetTrustLevel(&level), E_NOTIMPL);
  EXPECT_EQ(level, static_cast<quillon::abi::TrustLevel>(77));
  EXPECT_EQ(quillon::control::OriginatedErrors(), (std::vector<HRESULT>{E_NOTIMPL, E_NOTIMPL}));
  object->Release();
}

TEST_F(RuntimeObjectTest, MarshalerFaceForwardsUnchangedAndIsReleasedWithTheObject) {
  auto* object = new Probe();
  // Construction alone creates the marshaler; no marshal call has been made yet.
  EXPECT_EQ(quillon::control::LiveMarshalers(), 1u);
  quillon::abi::IMarshal* marshal = object;
  DWORD size = 0;
  int target = 0;
  // The arguments 3, &target and 5 all differ, so a forwarder that swapped or dropped one would
  // show in the recorded call.
  EXPECT_EQ(marshal->GetMarshalSizeMax(quillon::abi::IidOf<quillon::abi::IUnknown>, &target, 3, nullptr, 5, &size),
            S_OK);
  EXPECT_EQ(size, 56u);
  const quillon::control::MarshalerCall call = quillon::control::LastMarshalerCall();
  EXPECT_STREQ(call.name, "GetMarshalSizeMax");
  EXPECT_EQ(call.pointer, &target);
  EXPECT_EQ(call.context, 3u);
  EXPECT_EQ(call.flags, 5u);
  // The context changes from 3 to 9 so that the record read next can only come from this call.
  EXPECT_EQ(marshal->DisconnectObject(9), S_OK);
  EXPECT_EQ(quillon::control::LastMarshalerCall().context, 9u);
  object->Release();
  EXPECT_EQ(quillon::control::LiveMarshalers(), 0u);
}

TEST_F(RuntimeObjectTest, WithoutMarshalerEveryMarshalCallAnswersOutOfMemory) {
  // This must come before the Probe is made, since its construction is what asks for the
  // marshaler.
  quillon::control::FailCall("CoCreateFreeThreadedMarshaler", 1, E_OUTOFMEMORY);
  auto* object = new Probe();
  EXPECT_FALSE(object->HasMarshaler());
  quillon::abi::IMarshal* marshal = object;
  CLSID clsid{};
  DWORD size = 0;
  void* unmarshaled = nullptr;
  // All six IMarshal methods are called in turn, because each forwards on its own and needs its
  // own answer when there is no marshaler.
  EXPECT_EQ(marshal->GetUnmarshalClass(quillon::abi::IidOf<quillon::abi::IUnknown>, nullptr, 0, nullptr, 0, &clsid),
            E_OUTOFMEMORY);
  EXPECT_EQ(marshal->GetMarshalSizeMax(quillon::abi::IidOf<quillon::abi::IUnknown>, nullptr, 0, nullptr, 0, &size),
            E_OUTOFMEMORY);
  EXPECT_EQ(marshal->MarshalInterface(nullptr, quillon::abi::IidOf<quillon::abi::IUnknown>, nullptr, 0, nullptr, 0),
            E_OUTOFMEMORY);
  EXPECT_EQ(marshal->UnmarshalInterface(nullptr, quillon::abi::IidOf<quillon::abi::IUnknown>, &unmarshaled),
            E_OUTOFMEMORY);
  EXPECT_EQ(marshal->ReleaseMarshalData(nullptr), E_OUTOFMEMORY);
  EXPECT_EQ(marshal->DisconnectObject(0), E_OUTOFMEMORY);
  // Still answers IAgileObject: agility does not depend on the marshaler being there.
  EXPECT_NE(Face(object, quillon::abi::IidOf<quillon::abi::IAgileObject>), nullptr);
  object->Release();
}

}  // namespace
