// The table of window bindings while one thread binds windows and others look them up: a
// start line for every round, and enough windows that the table grows several times while
// the lookups run. A lookup finds nothing or the binding of its own window, and every
// window is found once bound (ThreadSanitizer watches the native-tsan build).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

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

}  // namespace
}  // namespace quillon::share
