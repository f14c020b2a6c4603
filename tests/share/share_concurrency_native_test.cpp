// Shares that overlap: a newer share while a walk is pending, a data request while a newer
// share starts, the exports called from several host threads at once, and a walk whose
// completions all arrive inline. The threads meet at a start line and run many rounds, so
// that they really overlap (ThreadSanitizer watches the native-tsan build).
#include <pthread.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/share/share_fixture.h"
#include "tests/support/start_line.h"

namespace quillon::share_test {
namespace {

using test_support::StartLine;

// Busy for about iterations steps: a delay that a start line's threads keep in step.
void SpinFor(int iterations) {
  std::atomic<int> steps{0};
  while (steps.fetch_add(1, std::memory_order_relaxed) < iterations) {
  }
}

// Each list is named by its title, so that a sheet shows whether its title and its items
// came from the same share.
struct Listed {
  std::u16string title;
  std::u16string list;
  std::vector<std::u16string> names;
};

class ConcurrentShares : public ShareFixture {
 protected:
  void SetUp() override {
    ShareFixture::SetUp();
    Create({"one/a.txt", "one/b.txt", "two/c.txt", "two/d.txt", "three/e.txt"});
    lists_ = {
        {u"first", u"C:\\one\\a.txt C:\\two\\c.txt C:\\one\\b.txt", {u"a.txt", u"c.txt", u"b.txt"}},
        {u"second", u"C:\\two\\d.txt C:\\three\\e.txt", {u"d.txt", u"e.txt"}},
        {u"third", u"C:\\three\\e.txt", {u"e.txt"}},
    };
  }

  // Every sheet shows one share whole: the items that belong to its title, in order.
  void ExpectEverySheetWhole() {
    std::map<std::u16string, std::vector<std::u16string>> byTitle;
    for (const Listed& listed : lists_) byTitle[listed.title] = listed.names;
    for (const control::SheetRecord& sheet : control::Sheets()) {
      ASSERT_EQ(sheet.failure, "");
      ASSERT_TRUE(byTitle.count(sheet.title)) << control::Utf8(sheet.title);
      ASSERT_EQ(NamesOf(sheet), byTitle[sheet.title]) << control::Utf8(sheet.title);
    }
  }

  int Share(HWND window, const Listed& listed) { return ShareFixture::Share(window, listed.list, listed.title); }

  std::vector<Listed> lists_;
};

constexpr int Rounds = 150;

// Two new host windows share at once, on their own threads, while a third thread moves
// the owner window with a launch; the walks complete on platform threads. The first round
// races the first binding, every round the binding of two new windows. The second share
// starts a little later from round to round, so that it meets every step of the first walk.
TEST_F(ConcurrentShares, ExportsCalledFromSeveralThreadsAtOnceNeitherRaceNorMix) {
  for (int round = 0; round < Rounds; ++round) {
    const std::uintptr_t windows = 0x1000 + 0x10 * static_cast<std::uintptr_t>(round);
    StartLine start(3);
    std::thread first([&] {
      start.Arrive();
      EXPECT_EQ(Share(Window(windows), lists_[0]), 1);
    });
    std::thread second([&] {
      start.Arrive();
      SpinFor((round % 50) * 2000);
      EXPECT_EQ(Share(Window(windows + 8), lists_[1]), 1);
    });
    std::thread launch([&] {
      start.Arrive();
      module_->LaunchImageViewer(Window(0x30), u"C:\\one\\a.txt", nullptr);
    });
    first.join();
    second.join();
    launch.join();
    control::WaitUntilIdle();
  }
  ExpectEverySheetWhole();
  // The later call wins: every round ends with at least one walk that was not superseded.
  EXPECT_GE(control::Sheets().size(), static_cast<std::size_t>(Rounds));
}

// A newer share while the first walk is pending: the first walk stops at its next step
// and shows nothing; the newer one is untouched by it.
TEST_F(ConcurrentShares, ANewerShareStopsThePendingWalk) {
  control::SetDefaultCompletion({.when = control::Completion::Held});
  ASSERT_EQ(Share(Window(0x10), lists_[0]), 1);
  ASSERT_EQ(control::HeldOperations().size(), 1u);
  const unsigned firstWalksLookup = control::HeldOperations()[0].id;
  control::SetDefaultCompletion({.when = control::Completion::Worker});
  ASSERT_EQ(Share(Window(0x10), lists_[1]), 1);
  control::WaitUntilIdle();
  ASSERT_TRUE(control::CompleteHeld(firstWalksLookup));
  control::WaitUntilIdle();

  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].title, u"second");
  EXPECT_EQ(NamesOf(sheets[0]), lists_[1].names);
  // The first walk's folder lookup completed, and no item of it was looked up after.
  EXPECT_EQ(control::CallCount("GetFolderFromPathAsync"), 3u);
}

// A walk replaced while it binds a window met for the first time: at its GetForWindow, a
// newer share for the same window runs from another thread and shows its sheet. The
// replaced walk then finishes its binding and stops without showing a sheet; the newer
// share's sheet is the last on the window and holds the newer share whole.
TEST_F(ConcurrentShares, AWalkReplacedWhileItBindsAWindowShowsNoSheetAfterTheNewerOne) {
  control::SetDefaultCompletion({.when = control::Completion::Inline});
  ASSERT_EQ(Share(Window(0x10), lists_[2]), 1);
  int newer = -1;
  control::DuringCall("GetForWindow", 2, [&] {
    std::thread sharing([&] { newer = Share(Window(0x20), lists_[1]); });
    sharing.join();
  });
  ASSERT_EQ(Share(Window(0x20), lists_[0]), 1);
  EXPECT_EQ(newer, 1);
  control::WaitUntilIdle();

  EXPECT_EQ(control::CallCount("GetForWindow"), 3u);
  const std::vector<control::SheetRecord> sheets = control::SheetsForWindow(Window(0x20));
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].failure, "");
  EXPECT_EQ(sheets[0].title, u"second");
  EXPECT_EQ(NamesOf(sheets[0]), lists_[1].names);
  EXPECT_EQ(control::Sheets().size(), 2u);
}

// The same, with the pending walk's completion and the newer share racing each other; the
// newer share starts a little later from round to round, meeting every step of the walk.
TEST_F(ConcurrentShares, APendingCompletionRacingANewerShareNeverMixesThem) {
  ASSERT_EQ(Share(Window(0x10), lists_[2]), 1);
  control::WaitUntilIdle();
  for (int round = 0; round < Rounds; ++round) {
    control::SetDefaultCompletion({.when = control::Completion::Held});
    ASSERT_EQ(Share(Window(0x10), lists_[0]), 1);
    const std::vector<control::HeldOperation> held = control::HeldOperations();
    ASSERT_EQ(held.size(), 1u);
    control::SetDefaultCompletion({.when = control::Completion::Worker});
    StartLine start(2);
    std::thread completing([&] {
      start.Arrive();
      control::CompleteHeld(held[0].id);
    });
    std::thread sharing([&] {
      start.Arrive();
      SpinFor((round % 50) * 2000);
      EXPECT_EQ(Share(Window(0x10), lists_[1]), 1);
    });
    completing.join();
    sharing.join();
    control::WaitUntilIdle();
  }
  ExpectEverySheetWhole();
}

// The data request of one sheet while the next share starts and replaces the latest
// share: the request answers with the share that opened its sheet. The next share starts a
// little later each round, so that over the rounds it meets every step of the first walk,
// its sheet's data request included.
TEST_F(ConcurrentShares, ADataRequestAnswersWithTheShareThatOpenedTheSheet) {
  ASSERT_EQ(Share(Window(0x10), lists_[2]), 1);
  control::WaitUntilIdle();
  for (int round = 0; round < Rounds; ++round) {
    StartLine start(2);
    std::thread first([&] {
      start.Arrive();
      EXPECT_EQ(Share(Window(0x10), lists_[2]), 1);
    });
    std::thread second([&] {
      start.Arrive();
      SpinFor(round * 200);
      EXPECT_EQ(Share(Window(0x10), lists_[1]), 1);
    });
    first.join();
    second.join();
    control::WaitUntilIdle();
  }
  ExpectEverySheetWhole();
}

// The same with the window's thread answering while another thread starts the next share.
TEST_F(ConcurrentShares, ALaterDataRequestRacingANewerShareNeverMixesThem) {
  control::RaiseDataRequestsOnTheWindowsThread();
  const HWND window = control::CreateThreadWindow();
  for (int round = 0; round < Rounds; ++round) {
    ASSERT_EQ(Share(window, lists_[round % 2]), 1);
    control::WaitUntilIdle();
    StartLine start(2);
    std::thread sharing([&] {
      start.Arrive();
      EXPECT_EQ(Share(window, lists_[2]), 1);
    });
    start.Arrive();
    control::PumpMessages();
    sharing.join();
    control::WaitUntilIdle();
    control::PumpMessages();
    control::WaitUntilIdle();
  }
  ExpectEverySheetWhole();
}

// A walk whose every lookup completes inside put_Completed runs in constant stack depth:
// 100,000 entries on a thread whose stack holds a small fraction of one frame per entry.
TEST_F(ShareFixture, AHundredThousandInlineCompletionsRunInConstantStack) {
  Create({"d/a.txt"});
  control::SetDefaultCompletion({.when = control::Completion::Inline});
  constexpr int Entries = 100000;
  std::u16string list;
  list.reserve(Entries * 11);
  for (int entry = 0; entry < Entries; ++entry) list += u"C:\\d\\a.txt ";

  struct Call {
    test_support::LibraryModule* module;
    const std::u16string* list;
    int result = -1;
  } call{module_.get(), &list};
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 1 << 20), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(
                &thread, &attributes,
                [](void* argument) -> void* {
                  auto* c = static_cast<Call*>(argument);
                  c->result = c->module->ShareThisList(Window(0x10), c->list->c_str(), u"many", u"");
                  return nullptr;
                },
                &call),
            0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(call.result, 1);

  control::WaitUntilIdle();
  EXPECT_EQ(control::CallCount("GetItemAsync"), static_cast<unsigned>(Entries));
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].failure, "");
  EXPECT_EQ(sheets[0].items.size(), static_cast<std::size_t>(Entries));
}

}  // namespace
}  // namespace quillon::share_test
