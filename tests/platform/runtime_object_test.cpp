#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "probe_object.h"
#include "sim/control.h"

namespace {

using quillon::probe::Probe;

class RuntimeObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { quillon::sim::Reset(); }
  void TearDown() override {
    EXPECT_EQ(quillon::probe::liveProbes.load(), 0);
    EXPECT_EQ(quillon::sim::LiveMarshalers(), 0u);
    EXPECT_EQ(quillon::sim::LiveTaskAllocations(), 0u);
  }
};

void* Face(Probe* object, REFIID iid) {
  void* face = reinterpret_cast<void*>(1);
  const HRESULT result = static_cast<quillon::probe::IPrimaryFace*>(object)->QueryInterface(iid, &face);
  if (quillon::abi::Failed(result)) {
    EXPECT_EQ(result, E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    return nullptr;
  }
  static_cast<quillon::abi::IUnknown*>(face)->Release();
  return face;
}

TEST_F(RuntimeObjectTest, QueryInterfaceGivesEachFaceByItsIdentities) {
  auto* object = new Probe();
  void* primary = static_cast<quillon::probe::IPrimaryFace*>(object);
  EXPECT_EQ(Face(object, quillon::abi::IidOf<quillon::abi::IUnknown>), primary);
  EXPECT_EQ(Face(object, quillon::abi::IidOf<quillon::abi::IInspectable>), primary);
  EXPECT_EQ(Face(object, quillon::abi::IidOf<quillon::probe::IPrimaryFace>), primary);
  EXPECT_EQ(Face(object, quillon::abi::IidOf<quillon::abi::IWeakReferenceSource>),
            static_cast<quillon::abi::IWeakReferenceSource*>(object));
  EXPECT_EQ(Face(object, quillon::abi::IidOf<quillon::abi::IAgileObject>),
            static_cast<quillon::abi::IMarshal*>(object));
  EXPECT_EQ(Face(object, quillon::abi::IidOf<quillon::abi::IMarshal>), static_cast<quillon::abi::IMarshal*>(object));
  EXPECT_EQ(Face(object, quillon::abi::IidOf<quillon::probe::IExtraFace>),
            static_cast<quillon::probe::IExtraFace*>(object));
  EXPECT_EQ(Face(object, quillon::abi::IidOf<quillon::abi::IWeakReference>), nullptr);
  EXPECT_EQ(Face(object, quillon::abi::IidOf<quillon::abi::IActivationFactory>), nullptr);

  // Every face counts on the one object.
  quillon::abi::IUnknown* extra = static_cast<quillon::probe::IExtraFace*>(object);
  EXPECT_EQ(extra->AddRef(), 2u);
  EXPECT_EQ(object->Release(), 1u);
  EXPECT_EQ(extra->Release(), 0u);
}

TEST_F(RuntimeObjectTest, GetIidsListsPrimaryWeakSourceAndExtrasFromTaskMemory) {
  auto* object = new Probe();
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
    EXPECT_EQ(quillon::sim::LiveTaskAllocations(), 1u);
    CoTaskMemFree(iids);
  }
  quillon::sim::FailCall("CoTaskMemAlloc", quillon::sim::CallCount("CoTaskMemAlloc") + 1, E_OUTOFMEMORY);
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
  auto level = static_cast<quillon::abi::TrustLevel>(77);
  EXPECT_EQ(object->GetTrustLevel(&level), E_NOTIMPL);
  EXPECT_EQ(level, static_cast<quillon::abi::TrustLevel>(77));
  EXPECT_EQ(quillon::sim::OriginatedErrors(), (std::vector<HRESULT>{E_NOTIMPL, E_NOTIMPL}));
  object->Release();
}

TEST_F(RuntimeObjectTest, MarshalerFaceForwardsUnchangedAndIsReleasedWithTheObject) {
  auto* object = new Probe();
  EXPECT_EQ(quillon::sim::LiveMarshalers(), 1u);
  quillon::abi::IMarshal* marshal = object;
  DWORD size = 0;
  int target = 0;
  EXPECT_EQ(marshal->GetMarshalSizeMax(quillon::abi::IidOf<quillon::abi::IUnknown>, &target, 3, nullptr, 5, &size),
            S_OK);
  EXPECT_EQ(size, 56u);
  const quillon::sim::MarshalerCall call = quillon::sim::LastMarshalerCall();
  EXPECT_STREQ(call.name, "GetMarshalSizeMax");
  EXPECT_EQ(call.pointer, &target);
  EXPECT_EQ(call.context, 3u);
  EXPECT_EQ(call.flags, 5u);
  EXPECT_EQ(marshal->DisconnectObject(9), S_OK);
  EXPECT_EQ(quillon::sim::LastMarshalerCall().context, 9u);
  object->Release();
  EXPECT_EQ(quillon::sim::LiveMarshalers(), 0u);
}

TEST_F(RuntimeObjectTest, WithoutMarshalerEveryMarshalCallAnswersOutOfMemory) {
  quillon::sim::FailCall("CoCreateFreeThreadedMarshaler", 1, E_OUTOFMEMORY);
  auto* object = new Probe();
  EXPECT_FALSE(object->HasMarshaler());
  quillon::abi::IMarshal* marshal = object;
  CLSID clsid{};
  DWORD size = 0;
  void* unmarshaled = nullptr;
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

quillon::abi::IWeakReference* WeakReferenceTo(Probe* object) {
  quillon::abi::IWeakReference* weak = nullptr;
  EXPECT_EQ(static_cast<quillon::abi::IWeakReferenceSource*>(object)->GetWeakReference(&weak), S_OK);
  return weak;
}

TEST_F(RuntimeObjectTest, WeakReferenceResolvesOnlyWhileAStrongReferenceLives) {
  auto* object = new Probe();
  quillon::abi::IWeakReference* weak = WeakReferenceTo(object);
  quillon::abi::IWeakReference* again = WeakReferenceTo(object);
  EXPECT_EQ(weak, again);  // made once, shared after
  again->Release();

  quillon::abi::IInspectable* resolved = nullptr;
  ASSERT_EQ(weak->Resolve(quillon::abi::IidOf<quillon::probe::IExtraFace>, &resolved), S_OK);
  EXPECT_EQ(resolved, static_cast<quillon::probe::IExtraFace*>(object));
  EXPECT_EQ(object->AddRef(), 3u);  // ours, the resolved one, this one
  object->Release();
  resolved->Release();

  EXPECT_EQ(object->Release(), 0u);
  EXPECT_EQ(quillon::probe::liveProbes.load(), 0);
  resolved = reinterpret_cast<quillon::abi::IInspectable*>(1);
  EXPECT_EQ(weak->Resolve(quillon::abi::IidOf<quillon::probe::IPrimaryFace>, &resolved), S_OK);
  EXPECT_EQ(resolved, nullptr);
  weak->Release();
}

TEST_F(RuntimeObjectTest, ResolveRacingTheLastReleaseNeverRevivesTheObject) {
  for (int round = 0; round < 200; ++round) {
    auto* object = new Probe();
    quillon::abi::IWeakReference* weak = WeakReferenceTo(object);
    std::thread resolver([weak] {
      for (int i = 0; i < 50; ++i) {
        quillon::abi::IInspectable* resolved = nullptr;
        ASSERT_EQ(weak->Resolve(quillon::abi::IidOf<quillon::probe::IPrimaryFace>, &resolved), S_OK);
        if (resolved == nullptr) return;  // gone, and it stays gone
        INT32 value = 0;
        static_cast<quillon::probe::IPrimaryFace*>(static_cast<quillon::abi::IInspectable*>(resolved))->Primary(&value);
        EXPECT_EQ(value, 1);
        resolved->Release();
      }
    });
    object->Release();
    resolver.join();
    EXPECT_EQ(quillon::probe::liveProbes.load(), 0);
    quillon::abi::IInspectable* resolved = nullptr;
    EXPECT_EQ(weak->Resolve(quillon::abi::IidOf<quillon::probe::IPrimaryFace>, &resolved), S_OK);
    EXPECT_EQ(resolved, nullptr);
    weak->Release();
  }
}

TEST_F(RuntimeObjectTest, LastReleaseRacingOnTwoThreadsDestroysOnce) {
  for (int round = 0; round < 200; ++round) {
    auto* object = new Probe();
    quillon::abi::IWeakReference* weak = round % 2 == 0 ? WeakReferenceTo(object) : nullptr;
    object->AddRef();
    std::thread other([object] { object->Release(); });
    object->Release();
    other.join();
    EXPECT_EQ(quillon::probe::liveProbes.load(), 0);
    if (weak != nullptr) weak->Release();
  }
}

}  // namespace
