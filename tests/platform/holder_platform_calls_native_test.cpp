// What the string holder and the string reference ask of the platform, observed and failed
// in the simulated runtime, and holders at process termination calling it not at all.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/interface_holder.h"
#include "platform/process.h"
#include "platform/runtime_api.h"
#include "platform/shared_holder.h"
#include "platform/strings.h"
#include "tests/platform/watched_object.h"
#include "tests/support/native_control.h"

namespace {

using quillon::holder_test::Watched;

class StringHolderTest : public ::testing::Test {
 protected:
  void SetUp() override { quillon::control::ResetRuntime(); }
  void TearDown() override { EXPECT_EQ(quillon::control::LiveStrings(), 0u); }
};

TEST_F(StringHolderTest, SetFromTextDeletesTheOldStringAndHoldsACopy) {
  quillon::platform::StringHolder holder;
  std::u16string text = u"C:\\Docs\\";
  holder.Set(text.data(), static_cast<UINT32>(text.size()));
  text[0] = u'D';
  EXPECT_EQ(quillon::control::RuntimeStringText(holder.Get()), u"C:\\Docs\\");
  holder.Set(u"x", 1);
  EXPECT_EQ(quillon::control::LiveStrings(), 1u);
  EXPECT_EQ(quillon::control::Journal(), std::vector<std::string>{"delete-string C:\\Docs\\"});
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
  EXPECT_EQ(quillon::control::RuntimeStringText(second.Get()), u"abc");
  EXPECT_TRUE(quillon::control::Journal().empty());
  second.Clear();
  EXPECT_EQ(quillon::control::Journal(), std::vector<std::string>{"delete-string abc"});
}

TEST(StringReferenceDeathTest, AReferenceThatCannotBeMadeRaisesTheNonContinuableException) {
  EXPECT_EXIT(
      {
        quillon::control::ResetRuntime();
        quillon::control::FailCall("WindowsCreateStringReference", 1, E_OUTOFMEMORY);
        const quillon::platform::StringReference reference(QUILLON_WIDE("Windows.System.Launcher"));
      },
      ::testing::ExitedWithCode(0x0E), "RaiseException code=0x8007000E flags=1 arguments=0");
}

TEST(StringReferenceDeathTest, AFailingOrdinalComparisonRaisesTheNonContinuableException) {
  EXPECT_EXIT(
      {
        quillon::control::ResetRuntime();
        quillon::control::FailCall("WindowsCompareStringOrdinal", 1, E_INVALIDARG);
        quillon::platform::CompareOrdinal(nullptr, nullptr);
      },
      ::testing::ExitedWithCode(0x57), "RaiseException code=0x80070057 flags=1 arguments=0");
}

TEST(HolderDeathTest, AtProcessTerminationHoldersLetGoWithoutCallingThePlatform) {
  EXPECT_EXIT(
      {
        quillon::control::ResetRuntime();
        Watched object;
        {
          quillon::platform::StringHolder string;
          string.Set(u"kept", 4);
          quillon::platform::InterfaceHolder<quillon::abi::IUnknown> holder(&object);
          quillon::platform::NoteProcessTermination();
        }
        const bool untouched = object.count_ == 1 && quillon::control::LiveStrings() == 1;
        std::_Exit(untouched ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// At process exit the other threads have been ended wherever they were: one may have been
// inside a shared holder's short lock (here: stuck in the AddRef of Get, which runs under
// it). The holder's teardown then takes nothing, so the exit does not hang on that lock.
TEST(HolderDeathTest, AtProcessTerminationASharedHolderTakesNotItsLock) {
  EXPECT_EXIT(
      {
        alarm(10);  // a teardown that waits for the lock ends by the alarm's signal instead
        class StuckInAddRef final : public quillon::abi::IUnknown {
         public:
          HRESULT QUILLON_STDCALL QueryInterface(REFIID, void** object) noexcept override {
            *object = nullptr;
            return E_NOINTERFACE;
          }
          ULONG QUILLON_STDCALL AddRef() noexcept override {
            inside.store(true);
            for (;;) pause();
          }
          ULONG QUILLON_STDCALL Release() noexcept override { return ++releases; }
          std::atomic<bool> inside{false};
          std::atomic<ULONG> releases{0};
        };
        auto* object = new StuckInAddRef;
        {
          quillon::platform::SharedHolder<quillon::abi::IUnknown> holder;
          holder.Attach(object);
          std::thread([&holder] { (void)holder.Get(); }).detach();
          while (!object->inside.load()) std::this_thread::yield();
          quillon::platform::NoteProcessTermination();
        }
        std::_Exit(object->releases.load() == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
