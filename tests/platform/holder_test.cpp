// The interface holder's order of release and reference, and the string reference, over
// the platform's published calls.
#include <gtest/gtest.h>

#include <vector>

#include "platform/interface_holder.h"
#include "platform/runtime_api.h"
#include "platform/strings.h"
#include "tests/platform/watched_object.h"

namespace {

using quillon::holder_test::Watched;

TEST(InterfaceHolder, EmptiesBeforeItReleases) {
  quillon::platform::InterfaceHolder<quillon::abi::IUnknown> holder;
  Watched old(&holder);
  holder.Attach(&old);
  holder.Reset();
  EXPECT_EQ(old.count_, 0u);
  // The one entry is null: the holder had dropped its pointer before Release ran, so code entered
  // from that release cannot find the dying object through it.
  EXPECT_EQ(old.holderAtRelease_, std::vector<quillon::abi::IUnknown*>{nullptr});
}

TEST(InterfaceHolder, PutReleasesBeforeHandingOutTheAddress) {
  quillon::platform::InterfaceHolder<quillon::abi::IUnknown> holder;
  Watched old(&holder);
  holder.Attach(&old);
  quillon::abi::IUnknown** slot = holder.Put();
  // Put itself drops the old reference, so a callee that writes through the slot cannot leak it.
  EXPECT_EQ(old.count_, 0u);
  EXPECT_EQ(*slot, nullptr);
  EXPECT_FALSE(holder);
}

TEST(InterfaceHolder, AttachStoresTheNewObjectBeforeReleasingTheOld) {
  quillon::platform::InterfaceHolder<quillon::abi::IUnknown> holder;
  Watched old(&holder);
  Watched replacement;
  holder.Attach(&old);
  holder.Attach(&replacement);
  EXPECT_EQ(old.holderAtRelease_, std::vector<quillon::abi::IUnknown*>{&replacement});
  // Attach takes over the reference the object already had; adding one would give 2.
  EXPECT_EQ(replacement.count_, 1u);
  holder.Reset();
  EXPECT_EQ(replacement.count_, 0u);
}

TEST(InterfaceHolder, CopyAddsItsOwnReferenceAndDestructionReleasesIt) {
  Watched object;
  {
    quillon::platform::InterfaceHolder<quillon::abi::IUnknown> holder;
    holder.CopyFrom(&object);
    EXPECT_EQ(object.count_, 2u);
    quillon::platform::InterfaceHolder<quillon::abi::IUnknown> moved(std::move(holder));
    EXPECT_FALSE(holder);
    // A move transfers the holder's reference, so the count stays 2 and only moved has one to
    // release at the closing brace.
    EXPECT_EQ(object.count_, 2u);
  }
  EXPECT_EQ(object.count_, 1u);
}

TEST(StringReference, LiesOverTheTextWithoutCopying) {
  static const WCHAR name[] = QUILLON_WIDE("Windows.Storage.StorageFolder");
  const quillon::platform::StringReference reference(name);
  UINT32 length = 0;
  // Equal addresses, not just equal text, show that nothing was copied.
  EXPECT_EQ(WindowsGetStringRawBuffer(reference.Get(), &length), name);
  // 7 + 1 + 7 + 1 + 13 code units, without the terminator.
  EXPECT_EQ(length, 29u);
}

}  // namespace
