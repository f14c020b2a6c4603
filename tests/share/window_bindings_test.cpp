// The table of window bindings while one thread binds windows and others look them up: a
// start line for every round, and enough windows that the table grows several times while
// the lookups run. A lookup finds nothing or the binding of its own window, and every
// window is found once bound (ThreadSanitizer watches the native-tsan build).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "share/share_request.h"
#include "share/window_binding.h"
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
    for (std::uintptr_t i = 0; i < Windows; ++i) made.push_back(WindowBinding::Create(WindowNumber(i)));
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

// Two shares of one window, the older replaced by the newer, reaching their sheets in
// either order: a data request always answers with the newer one, and the older walk,
// when it comes last, shows nothing.
TEST(WindowBindingData, ASheetNeverAnswersWithAShareThatANewerOneReplaced) {
  struct Order {
    const char* name;
    bool olderFirst;
    unsigned sheetsWaiting;
  };
  for (const Order& order : {Order{"older awaits first", true, 2}, Order{"newer awaits first", false, 1}}) {
    SCOPED_TRACE(order.name);
    WindowBinding* binding = WindowBinding::Create(WindowNumber(1));
    ShareRequest* older = ShareRequest::Create(u"C:\\a.txt", u"older", u"");
    ShareRequest* newer = ShareRequest::Create(u"C:\\b.txt", u"newer", u"");
    ASSERT_TRUE(binding && older && newer);
    if (order.olderFirst) {
      EXPECT_TRUE(binding->AwaitDataRequest(*older));
    }
    older->Supersede();
    EXPECT_TRUE(binding->AwaitDataRequest(*newer));
    if (!order.olderFirst) {
      EXPECT_FALSE(binding->AwaitDataRequest(*older));  // its sheet would answer with it
    }
    for (unsigned sheet = 0; sheet < order.sheetsWaiting; ++sheet) {
      ShareRequest* answered = binding->TakeForDataRequest();
      EXPECT_EQ(answered, newer);
      if (answered != nullptr) answered->Release();
    }
    EXPECT_EQ(binding->TakeForDataRequest(), nullptr);
    // The binding holds no share now: each is freed by its last reference here.
    EXPECT_EQ(older->Release(), 0u);
    EXPECT_EQ(newer->Release(), 0u);
    EXPECT_EQ(binding->Release(), 0u);
  }
}

}  // namespace
}  // namespace quillon::share
