// The runtime-object base over the platform's published calls: its faces, its weak
// reference, and last releases racing resolves and each other.
#include <thread>

#include "tests/platform/runtime_object_fixture.h"

namespace {

using quillon::probe::Face;
using quillon::probe::Probe;
using quillon::probe::RuntimeObjectTest;
using quillon::probe::WeakReferenceTo;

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
