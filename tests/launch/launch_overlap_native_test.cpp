// Launches that overlap: calls from two threads at once, with their chains completing on
// worker threads while the next calls replace the slots. Each chain launches with the
// objects of its own preparation.
#include <atomic>
#include <thread>

#include "tests/launch/launch_fixture.h"
#include "tests/support/start_line.h"

namespace quillon::launchtest {
namespace {

using Names = std::vector<std::u16string>;

TEST_F(LaunchTest, OverlappingLaunchesEachKeepTheirOwnQueryAndOptions) {
  for (const char* name : {"Other/x.png", "Other/y.png", "Other/z.txt"}) Create(name);
  constexpr int Rounds = 40;
  test_support::StartLine start(2);
  std::atomic<int> started{0};
  const auto caller = [&](const char16_t* path, const char16_t* filter) {
    start.Arrive();
    for (int round = 0; round < Rounds; ++round) started.fetch_add(Launch(path, filter));
  };
  std::thread photos(caller, u"C:\\Photos\\b.jpg", u"\".jpg\"");
  std::thread other(caller, u"C:\\Other\\x.png", u"\".png\"");
  photos.join();
  other.join();
  control::WaitUntilIdle();

  EXPECT_EQ(started.load(), 2 * Rounds);
  const std::vector<control::LaunchRecord> launches = control::Launches();
  ASSERT_EQ(launches.size(), 2u * Rounds);
  for (const control::LaunchRecord& launch : launches) {
    SCOPED_TRACE(control::Utf8(launch.file));
    EXPECT_TRUE(launch.withOptions);
    EXPECT_TRUE(launch.finished);
    if (launch.file == u"C:\\Photos\\b.jpg") {
      EXPECT_EQ(launch.neighbours, Names{u"b.jpg"});
    } else {
      EXPECT_EQ(launch.file, u"C:\\Other\\x.png");
      EXPECT_EQ(launch.neighbours, (Names{u"x.png", u"y.png"}));
    }
  }
  EXPECT_TRUE(Messages().empty());
}

// An earlier chain still pending when a newer call has replaced every slot completes with
// its own objects; the newer call's objects are not touched by it.
TEST_F(LaunchTest, AnEarlierChainCompletesAfterANewerCallReplacedTheSlots) {
  for (const char* name : {"Other/x.png", "Other/y.png"}) Create(name);
  control::SetDefaultCompletion({control::Completion::Held});
  ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg", u"\".gif\" OR \".jpg\""), 1);
  ASSERT_EQ(Launch(u"C:\\Other\\y.png"), 1);
  CompleteHeldInOrder();
  const std::vector<control::LaunchRecord> launches = control::Launches();
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].file, u"C:\\Photos\\b.jpg");
  EXPECT_EQ(launches[0].neighbours, (Names{u"b.jpg", u"C.gif"}));
  EXPECT_EQ(launches[1].file, u"C:\\Other\\y.png");
  EXPECT_EQ(launches[1].neighbours, (Names{u"x.png", u"y.png"}));
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace quillon::launchtest
