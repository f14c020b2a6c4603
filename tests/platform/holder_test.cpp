#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/interface_holder.h"
#include "platform/process.h"
#include "platform/runtime_api.h"
#include "platform/strings.h"
#include "sim/control.h"

namespace {

// Records its releases, and what a holder looked like at each one.
class Watched final : public quillon::abi::IUnknown {
 public:
  explicit Watched(quillon::platform::InterfaceHolder<quillon::abi::IUnknown>* watchedHolder = nullptr)
      : holder_(watchedHolder) {}
  HRESULT QUILLON_STDCALL QueryInterface(REFIID, void** object) noexcept override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG QUILLON_STDCALL AddRef() noexcept override { return ++count_; }
  ULONG QUILLON_STDCALL Release() noexcept override {
    if (holder_ != nullptr) holderAtRelease_.push_back(holder_->Get());
    return --count_;
  }
  ULONG count_ = 1;
  quillon::platform::InterfaceHolder<quillon::abi::IUnknown>* holder_;
  std::vector<quillon::abi::IUnknown*> holderAtRelease_;
};

TEST(InterfaceHolder, EmptiesBeforeItReleases) {
  quillon::platform::InterfaceHolder<quillon::abi::IUnknown> holder;
  Watched old(&holder);
  holder.Attach(&old);
  holder.Reset();
  EXPECT_EQ(old.count_, 0u);
  EXPECT_EQ(old.holderAtRelease_, std::vector<quillon::abi::IUnknown*>{nullptr});
}

TEST(InterfaceHolder, PutReleasesBeforeHandingOutTheAddress) {
  quillon::platform::InterfaceHolder<quillon::abi::IUnknown> holder;
  Watched old(&holder);
  holder.Attach(&old);
  quillon::abi::IUnknown** slot = holder.Put();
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
    EXPECT_EQ(object.count_, 2u);
  }
  EXPECT_EQ(object.count_, 1u);
}

class StringHolderTest : public ::testing::Test {
 protected:
  void SetUp() override { quillon::sim::Reset(); }
  void TearDown() override { EXPECT_EQ(quillon::sim::LiveStrings(), 0u); }
};

TEST_F(StringHolderTest, SetFromTextDeletesTheOldStringAndHoldsACopy) {
  quillon::platform::StringHolder holder;
  std::u16string text = u"C:\\Docs\\";
  holder.Set(text.data(), static_cast<UINT32>(text.size()));
  text[0] = u'D';
  EXPECT_EQ(quillon::sim::TextOf(holder.Get()), u"C:\\Docs\\");
  holder.Set(u"x", 1);
  EXPECT_EQ(quillon::sim::LiveStrings(), 1u);
  EXPECT_EQ(quillon::sim::Journal(), std::vector<std::string>{"delete-string C:\\Docs\\"});
  holder.Set(u"", 0);
  EXPECT_TRUE(holder.Empty());
}

TEST_F(StringHolderTest, SetFromAnotherDuplicatesUnlessBothHoldTheSameString) {
  quillon::platform::StringHolder first;
  quillon::platform::StringHolder second;
  first.Set(u"abc", 3);
  second.Set(first);
  EXPECT_EQ(second.Get(), first.Get());  // a duplicate of a string of its own shares it
  second.Set(first);                     // the same handle: nothing to do
  first.Clear();
  EXPECT_EQ(quillon::sim::TextOf(second.Get()), u"abc");
  EXPECT_TRUE(quillon::sim::Journal().empty());
  second.Clear();
  EXPECT_EQ(quillon::sim::Journal(), std::vector<std::string>{"delete-string abc"});
}

TEST(StringReference, LiesOverTheTextWithoutCopying) {
  static const WCHAR name[] = QUILLON_WIDE("Windows.Storage.StorageFolder");
  const quillon::platform::StringReference reference(name);
  UINT32 length = 0;
  EXPECT_EQ(WindowsGetStringRawBuffer(reference.Get(), &length), name);
  EXPECT_EQ(length, 29u);
}

TEST(StringReferenceDeath, AReferenceThatCannotBeMadeRaisesTheNonContinuableException) {
  EXPECT_EXIT(
      {
        quillon::sim::Reset();
        quillon::sim::FailCall("WindowsCreateStringReference", 1, E_OUTOFMEMORY);
        const quillon::platform::StringReference reference(QUILLON_WIDE("Windows.System.Launcher"));
      },
      ::testing::ExitedWithCode(0x0E), "RaiseException code=0x8007000E flags=1 arguments=0");
}

TEST(StringReferenceDeath, AFailingOrdinalComparisonRaisesTheNonContinuableException) {
  EXPECT_EXIT(
      {
        quillon::sim::Reset();
        quillon::sim::FailCall("WindowsCompareStringOrdinal", 1, E_INVALIDARG);
        quillon::platform::CompareOrdinal(nullptr, nullptr);
      },
      ::testing::ExitedWithCode(0x57), "RaiseException code=0x80070057 flags=1 arguments=0");
}

TEST(HolderDeath, AtProcessTerminationHoldersLetGoWithoutCallingThePlatform) {
  EXPECT_EXIT(
      {
        quillon::sim::Reset();
        Watched object;
        {
          quillon::platform::StringHolder string;
          string.Set(u"kept", 4);
          quillon::platform::InterfaceHolder<quillon::abi::IUnknown> holder(&object);
          quillon::platform::NoteProcessTermination();
        }
        const bool untouched = object.count_ == 1 && quillon::sim::LiveStrings() == 1;
        std::_Exit(untouched ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
