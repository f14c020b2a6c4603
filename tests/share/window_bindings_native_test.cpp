// The table of window bindings and a binding's awaited share: lookups while the table grows,
// how evenly the handles spread over its chains, the sweep of windows that are gone, and
// which data request a share answers (the latest sheet's, in time). The races have a start
// line for every round (ThreadSanitizer watches the native-tsan build).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/runtime_api.h"
#include "share/share_request.h"
#include "share/window_binding.h"
#include "share/window_marks.h"
#include "tests/support/native_control.h"
#include "tests/support/start_line.h"

namespace quillon::share {
namespace {

HWND WindowNumber(std::uintptr_t number) { return reinterpret_cast<HWND>(0x10 * (number + 1)); }

TEST(WindowBindingsRace, LookupsWhileTheTableGrowsFindNothingOrTheirOwnWindow) {
  constexpr int Rounds = 20;
  constexpr std::uintptr_t Windows = 2000;
  constexpr int Finders = 3;
  for (int round = 0; round < Rounds; ++round) {
    auto* bindings = new WindowBindings;
    std::vector<WindowBinding*> made;
    for (std::uintptr_t i = 0; i < Windows; ++i) made.push_back(WindowBinding::Create(WindowNumber(i), true));
    std::atomic<bool> adding{true};
    std::atomic<int> wrong{0};
    test_support::StartLine start(Finders + 1);
    std::vector<std::thread> finders;
    for (int finder = 0; finder < Finders; ++finder) {
      finders.emplace_back([&, finder] {
        start.Arrive();
        for (std::uintptr_t i = static_cast<std::uintptr_t>(finder); adding.load(std::memory_order_relaxed);
             i = (i + 7) % Windows) {
          WindowBinding* found = bindings->Find(WindowNumber(i));
          if (found == nullptr) continue;
          if (found->Window() != WindowNumber(i)) wrong.fetch_add(1);
          found->Release();
        }
      });
    }
    start.Arrive();
    for (WindowBinding* binding : made) {
      EXPECT_EQ(bindings->Add(binding), WindowBindings::Added::Listed);
    }
    adding.store(false);
    for (std::thread& finder : finders) finder.join();
    EXPECT_EQ(wrong.load(), 0);
    for (std::uintptr_t i = 0; i < Windows; ++i) {
      WindowBinding* found = bindings->Find(WindowNumber(i));
      ASSERT_EQ(found, made[i]);
      found->Release();
      EXPECT_EQ(bindings->Add(made[i]), WindowBindings::Added::AlreadyBound);
    }
    for (WindowBinding* binding : made) binding->Release();
    // Process-wide state has no destructor: the teardown's Clear lets go of the table.
    bindings->Clear();
    delete bindings;
  }
}

// Windows as the system numbers them: a table index in the low word (in steps, with flag
// bits below it), a count of its reuse above; and the simulation's handles.
struct HandlePattern {
  const char* name;
  std::uintptr_t (*handle)(std::uintptr_t number);
};

const HandlePattern Patterns[] = {
    {"steps of 0x10", [](std::uintptr_t n) { return 0x10 * (n + 1); }},
    {"index and reuse count",
     [](std::uintptr_t n) { return ((n % 0x3FF0 + 0x10) << 2) | ((n / 0x3FF0 + 1) << 16) | std::uintptr_t{2}; }},
    {"steps of 0x10000", [](std::uintptr_t n) { return (n + 1) << 16; }},
};

// However many windows are bound, a lookup walks a few bindings: the hash uses more of the
// handle's bits as the table grows.
TEST(WindowBindingsSpread, ALookupAmong40000WindowsWalksAFewBindings) {
  constexpr std::uintptr_t Windows = 40000;
  for (const HandlePattern& pattern : Patterns) {
    SCOPED_TRACE(pattern.name);
    WindowBindings bindings;
    for (std::uintptr_t i = 0; i < Windows; ++i) {
      WindowBinding* binding = WindowBinding::Create(reinterpret_cast<HWND>(pattern.handle(i)), true);
      ASSERT_EQ(bindings.Add(binding), WindowBindings::Added::Listed);
      binding->Release();
    }
    EXPECT_EQ(bindings.Listed(), Windows);
    EXPECT_GE(bindings.Chains(), Windows);
    EXPECT_LE(bindings.LongestChain(), 8u);
    bindings.Clear();
  }
}

class WindowBindingData : public testing::Test {
 protected:
  void SetUp() override {
    binding_ = WindowBinding::Create(window_, true);
    ASSERT_NE(binding_, nullptr);
  }
  void TearDown() override {
    if (binding_ != nullptr) {
      EXPECT_EQ(binding_->Release(), 0u);
    }
  }
  static ShareRequest* Share(const char16_t* title) { return ShareRequest::Create(u"C:\\a.txt", title, u""); }

  const HWND window_ = control::CreateThreadWindow();
  WindowBinding* binding_ = nullptr;
};

// Two shares of one window, the older replaced by the newer, reaching their sheets in
// either order: a data request always answers with the newer one, and the older walk,
// when it comes last, shows nothing.
TEST_F(WindowBindingData, ASheetNeverAnswersWithAShareThatANewerOneReplaced) {
  struct Order {
    const char* name;
    bool olderFirst;
    unsigned sheetsWaiting;
  };
  for (const Order& order : {Order{"older awaits first", true, 2}, Order{"newer awaits first", false, 1}}) {
    SCOPED_TRACE(order.name);
    ShareRequest* older = Share(u"older");
    ShareRequest* newer = Share(u"newer");
    ASSERT_TRUE(older && newer);
    if (order.olderFirst) {
      EXPECT_TRUE(binding_->AwaitDataRequest(*older, 0));
    }
    older->Supersede();
    EXPECT_TRUE(binding_->AwaitDataRequest(*newer, 0));
    if (!order.olderFirst) {
      EXPECT_FALSE(binding_->AwaitDataRequest(*older, 0));  // its sheet would answer with it
    }
    for (unsigned sheet = 0; sheet < order.sheetsWaiting; ++sheet) {
      ShareRequest* answered = binding_->TakeForDataRequest(0);
      EXPECT_EQ(answered, newer);
      if (answered != nullptr) answered->Release();
    }
    EXPECT_EQ(binding_->TakeForDataRequest(0), nullptr);
    // The binding holds no share now, and the window no mark: each is freed by its last
    // reference here.
    EXPECT_EQ(GetPropW(window_, u"Quillon.SheetShownLast"), nullptr);
    EXPECT_EQ(older->Release(), 0u);
    EXPECT_EQ(newer->Release(), 0u);
  }
}

// A sheet's data request comes inside ShowShareUIForWindow or soon after: one that comes
// later than DataRequestWait is another sheet's, and the share that waited in vain goes.
// The same for the sweep, which lets go of it without a request.
TEST_F(WindowBindingData, AShareAnswersOnlyWithinTheWaitAfterItsSheet) {
  struct Row {
    INT64 after;  // a time read before the sheet, on another thread, is within the wait
    bool answered;
  };
  constexpr INT64 Wait = static_cast<INT64>(DataRequestWait);
  for (const Row row : {Row{-1, true}, Row{0, true}, Row{Wait, true}, Row{Wait + 1, false}}) {
    SCOPED_TRACE(row.after);
    for (const bool bySweep : {false, true}) {
      ShareRequest* share = Share(u"T");
      ASSERT_NE(share, nullptr);
      constexpr ULONGLONG Shown = 1000;
      const auto at = static_cast<ULONGLONG>(static_cast<INT64>(Shown) + row.after);
      ASSERT_TRUE(binding_->AwaitDataRequest(*share, Shown));
      if (bySweep) {
        binding_->LetGoOfExpired(at);
      }
      ShareRequest* answered = binding_->TakeForDataRequest(at);
      EXPECT_EQ(answered, row.answered ? share : nullptr);
      if (answered != nullptr) answered->Release();
      EXPECT_EQ(binding_->TakeForDataRequest(Shown), nullptr);
      EXPECT_EQ(share->Release(), 0u);
    }
  }
}

// The window's mark names the share shown last on it, by any copy of the library: a request
// that comes after another copy showed its sheet is that copy's, and this copy's share goes.
TEST_F(WindowBindingData, AShareAnswersOnlyWhileItsSheetIsTheWindowsLatest) {
  ShareRequest* share = Share(u"T");
  ShareRequest* othersShare = Share(u"other copy's");
  ASSERT_TRUE(share && othersShare);
  ASSERT_TRUE(binding_->AwaitDataRequest(*share, 0));
  ASSERT_TRUE(MarkSheetShown(window_, *othersShare));
  EXPECT_EQ(binding_->TakeForDataRequest(0), nullptr);
  EXPECT_EQ(share->Release(), 0u);
  EXPECT_EQ(SheetShownLast(window_), othersShare);  // the other copy's mark stays
  EXPECT_EQ(othersShare->Release(), 0u);
}

// Two data requests of two sheets of one share at once: each is answered, and the binding
// then holds nothing; without the binding's lock the count of waiting sheets loses one of
// the two and the share stays behind.
TEST_F(WindowBindingData, DataRequestsAtOnceEachTakeTheShareOnce) {
  constexpr int Rounds = 2000;
  constexpr unsigned Sheets = 64;
  ShareRequest* share = Share(u"T");
  ASSERT_NE(share, nullptr);
  for (int round = 0; round < Rounds; ++round) {
    for (unsigned sheet = 0; sheet < 2 * Sheets; ++sheet) ASSERT_TRUE(binding_->AwaitDataRequest(*share, 0));
    test_support::StartLine start(2);
    unsigned answered[2] = {0, 0};
    auto take = [&](int side) {
      start.Arrive();
      for (unsigned sheet = 0; sheet < Sheets; ++sheet) {
        ShareRequest* taken = binding_->TakeForDataRequest(0);
        if (taken == nullptr) continue;
        ++answered[side];
        taken->Release();
      }
    };
    std::thread other(take, 1);
    take(0);
    other.join();
    ASSERT_EQ(answered[0] + answered[1], 2 * Sheets) << "round " << round;
    ASSERT_EQ(binding_->TakeForDataRequest(0), nullptr) << "round " << round;
  }
  EXPECT_EQ(share->Release(), 0u);
}

}  // namespace
}  // namespace quillon::share
