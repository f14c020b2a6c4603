// The runtime-object base over the platform's published calls: its faces, its weak
// reference, and last releases racing resolves and each other.
#include <atomic>
#include <thread>

#include "tests/platform/runtime_object_fixture.h"
#include "tests/support/start_line.h"

namespace {

using quillon::probe::Face;
using quillon::probe::Probe;
using quillon::probe::RuntimeObjectTest;
using quillon::probe::WeakReferenceTo;
using quillon::test_support::StartLine;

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

// Each round, resolvers spin on the weak reference while the last strong reference goes:
// a resolve that finds the count above zero must take its reference in the same step, or
// it revives an object already being destroyed. Most rounds see the object alive and then
// gone.
TEST_F(RuntimeObjectTest, ResolveRacingTheLastReleaseNeverRevivesTheObject) {
  constexpr int Rounds = 2000;
  constexpr int Resolvers = 2;
  int overlapped = 0;
  for (int round = 0; round < Rounds; ++round) {
    auto* object = new Probe();
    quillon::abi::IWeakReference* weak = WeakReferenceTo(object);
    StartLine start(Resolvers + 1);
    std::atomic<int> sawAlive{0};
    const auto resolve = [&] {
      start.Arrive();
      for (;;) {
        quillon::abi::IInspectable* resolved = nullptr;
        ASSERT_EQ(weak->Resolve(quillon::abi::IidOf<quillon::probe::IPrimaryFace>, &resolved), S_OK);
        if (resolved == nullptr) return;  // gone, and it stays gone
        sawAlive.store(1, std::memory_order_relaxed);
        INT32 value = 0;
        static_cast<quillon::probe::IPrimaryFace*>(static_cast<quillon::abi::IInspectable*>(resolved))->Primary(&value);
        EXPECT_EQ(value, 1);
        resolved->Release();
      }
    };
    std::thread first(resolve);
    std::thread second(resolve);
    start.Arrive();
    object->Release();
    first.join();
    second.join();
    overlapped += sawAlive.load();
    ASSERT_EQ(quillon::probe::liveProbes.load(), 0) << "round " << round;
    quillon::abi::IInspectable* resolved = nullptr;
    EXPECT_EQ(weak->Resolve(quillon::abi::IidOf<quillon::probe::IPrimaryFace>, &resolved), S_OK);
    EXPECT_EQ(resolved, nullptr);
    weak->Release();
  }
  RecordProperty("rounds_with_the_object_resolved_before_it_went", overlapped);
}

// Two threads drop the last two strong references at once, with and without a weak
// reference record holding the count: exactly one of them destroys the object.
TEST_F(RuntimeObjectTest, LastReleaseRacingOnTwoThreadsDestroysOnce) {
  constexpr int Rounds = 2000;
  for (int round = 0; round < Rounds; ++round) {
    auto* object = new Probe();
    quillon::abi::IWeakReference* weak = round % 2 == 0 ? WeakReferenceTo(object) : nullptr;
    object->AddRef();
    StartLine start(2);
    std::atomic<int> zeros{0};
    const auto drop = [&] {
      start.Arrive();
      if (object->Release() == 0) zeros.fetch_add(1);
    };
    std::thread other(drop);
    drop();
    other.join();
    ASSERT_EQ(zeros.load(), 1) << "round " << round;
    ASSERT_EQ(quillon::probe::liveProbes.load(), 0) << "round " << round;
    if (weak != nullptr) weak->Release();
  }
}

}  // namespace
