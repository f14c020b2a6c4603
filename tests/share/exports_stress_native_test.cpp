// Both exports called over and over from several host threads at once, each thread with its
// own window, while the platform completes every lookup on worker threads and fails some
// launches at their end. Run under ThreadSanitizer in the native-tsan build. Every sheet
// shown carries the items of exactly one share call, in list order; every launch opens its
// own file with its own neighbours; every launch that failed after its call returned 1
// posts one message, and no other launch posts any.
#include <atomic>
#include <barrier>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "launch/launch_failure_message.h"
#include "tests/share/share_fixture.h"

namespace quillon::share_test {
namespace {

using quillon::launch::LaunchFailureMessage;
constexpr int Threads = 4;
constexpr int RoundsPerThread = 100;

struct SharedList {
  std::u16string list;
  std::vector<std::u16string> names;
};

struct Viewed {
  std::u16string path;
  std::u16string filter;
  std::vector<std::u16string> neighbours;
};

class ExportsStress : public ShareFixture {
 protected:
  void SetUp() override {
    ShareFixture::SetUp();
    Create({"one/a.txt", "one/b.txt", "two/c d.txt", "Photos/b.jpg", "Photos/a.png", "Other/x.png", "Other/y.png",
            "Other/z.txt"});
  }

  const std::vector<SharedList> lists_ = {
      {u"C:\\one\\a.txt \"C:\\two\\c d.txt\" C:\\one\\b.txt", {u"a.txt", u"c d.txt", u"b.txt"}},
      {u"C:\\two\\c d.txt C:\\one\\missing.txt C:\\one\\a.txt", {u"c d.txt", u"a.txt"}},
      {u"C:\\one\\b.txt", {u"b.txt"}},
  };
  const std::vector<Viewed> views_ = {
      {u"C:\\Photos\\b.jpg", u"\".jpg\"", {u"b.jpg"}},
      {u"C:\\Other\\x.png", u"\".png\"", {u"x.png", u"y.png"}},
  };
};

// The title names the call: its thread and round.
std::u16string TitleOf(int thread, int round) {
  // Appended unit by unit: no false -Wrestrict of the optimiser over concatenated strings.
  std::u16string title = u"t";
  for (const char unit : std::to_string(thread)) title.push_back(unit);
  title.push_back(u'r');
  for (const char unit : std::to_string(round)) title.push_back(unit);
  return title;
}

TEST_F(ExportsStress, SharesAndLaunchesFromSeveralThreadsNeitherRaceNorMix) {
  // Every fourth launch ends in error on its worker, after the chain has attached to it.
  for (unsigned launch = 4; launch <= Threads * RoundsPerThread; launch += 4) {
    control::PlanCompletion("LaunchFileWithOptionsAsync", launch,
                            {.when = control::Completion::Worker, .failure = E_ACCESSDENIED});
  }
  std::map<std::u16string, const SharedList*> byTitle;
  for (int thread = 0; thread < Threads; ++thread) {
    for (int round = 0; round < RoundsPerThread; ++round)
      byTitle[TitleOf(thread, round)] = &lists_[(thread + round) % 3];
  }

  std::atomic<int> refused{0};
  // Every round starts at a line of its own: the threads call the exports together each
  // time, not only at the first.
  std::barrier rounds(Threads);
  const auto host = [&](int thread) {
    const HWND window = Window(0x1000 + 0x10 * static_cast<std::uintptr_t>(thread));
    for (int round = 0; round < RoundsPerThread; ++round) {
      rounds.arrive_and_wait();
      const SharedList& listed = lists_[(thread + round) % 3];
      const std::u16string title = TitleOf(thread, round);
      const Viewed& viewed = views_[(thread + round) % 2];
      // Half the threads share first, half launch first: both exports start together.
      for (int call = 0; call < 2; ++call) {
        const int result = (call + thread) % 2 == 0
                               ? module_->ShareThisList(window, listed.list.c_str(), title.c_str(), u"")
                               : module_->LaunchImageViewer(window, viewed.path.c_str(), viewed.filter.c_str());
        if (result != 1) refused.fetch_add(1);
      }
    }
  };
  std::vector<std::thread> hosts;
  for (int thread = 0; thread < Threads; ++thread) hosts.emplace_back(host, thread);
  for (std::thread& thread : hosts) thread.join();
  control::WaitUntilIdle();
  EXPECT_EQ(refused.load(), 0);

  // A sheet answers with the latest share that awaited its data request: a walk that was
  // replaced just after it passed its last step shows its sheet with the newer share's
  // data, so a title may be shown more than once, but never with another call's items.
  const std::vector<control::SheetRecord> sheets = control::Sheets();
  ASSERT_FALSE(sheets.empty());  // the latest share at least is never superseded
  EXPECT_LE(sheets.size(), static_cast<std::size_t>(Threads * RoundsPerThread));
  for (const control::SheetRecord& sheet : sheets) {
    SCOPED_TRACE(control::Utf8(sheet.title));
    ASSERT_EQ(sheet.failure, "");
    ASSERT_TRUE(byTitle.count(sheet.title));
    EXPECT_EQ(NamesOf(sheet), byTitle[sheet.title]->names);
  }

  const std::vector<control::LaunchRecord> launches = control::Launches();
  ASSERT_EQ(launches.size(), static_cast<std::size_t>(Threads * RoundsPerThread));
  std::size_t failed = 0;
  for (const control::LaunchRecord& launch : launches) {
    SCOPED_TRACE(control::Utf8(launch.file));
    EXPECT_TRUE(launch.withOptions);
    const Viewed& viewed = launch.file == views_[0].path ? views_[0] : views_[1];
    EXPECT_EQ(launch.file, viewed.path);
    EXPECT_EQ(launch.neighbours, viewed.neighbours);
    if (launch.failure != 0) ++failed;
  }
  EXPECT_EQ(failed, static_cast<std::size_t>(Threads * RoundsPerThread / 4));
  std::size_t failureMessages = 0;
  for (const control::PostedMessage& posted : control::PostedMessages()) {
    EXPECT_NE(posted.window, nullptr);
    if (posted.message == LaunchFailureMessage) ++failureMessages;
  }
  EXPECT_EQ(failureMessages, failed);
}

}  // namespace
}  // namespace quillon::share_test
