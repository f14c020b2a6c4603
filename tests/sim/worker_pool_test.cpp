// The simulation's workers are a pool, as the platform's thread pool is: operations go to a
// fixed set of threads that serve for the rest of the process, work that waits for a
// worker from every busy worker at once still runs, and a forked child (a death test's)
// starts workers of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <cstdlib>
#include <thread>

#include "sim/classes/workers.h"

namespace quillon::simtest {
namespace {

using namespace std::chrono_literals;
namespace classes = sim::classes;

// A number for each thread that ever runs pool work, taken when it first does.
std::atomic<int> threadsSeen{0};
int ThisThreadsNumber() {
  thread_local const int number = ++threadsSeen;
  return number;
}

TEST(WorkerPool, ServesEveryOperationFromAFixedSetOfThreadsThatOutlivesEachWait) {
  ASSERT_GE(classes::WorkerPoolSize(), 2u);
  const int before = threadsSeen.load();
  std::atomic<int> ran{0};
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 200; ++i) {
      ASSERT_TRUE(classes::RunOnWorker([&] {
        ThisThreadsNumber();
        ++ran;
      }));
    }
    classes::WaitForWorkers();
  }
  EXPECT_EQ(ran.load(), 600);
  // A thread per operation, or per round, would have numbered hundreds.
  EXPECT_LE(static_cast<std::size_t>(threadsSeen.load() - before), classes::WorkerPoolSize());
  EXPECT_LE(classes::WorkersStarted(), classes::WorkerPoolSize());
}

TEST(WorkerPool, WorkThatWaitsForAWorkerRunsEvenWhenEveryWorkerWaitsAtOnce) {
  const std::size_t size = classes::WorkerPoolSize();
  // Every worker busy at the same moment, each then waiting for work of its own.
  std::barrier allBusy(static_cast<std::ptrdiff_t>(size));
  std::atomic<std::size_t> inner{0};
  for (std::size_t i = 0; i < size; ++i) {
    ASSERT_TRUE(classes::RunOnWorker([&] {
      allBusy.arrive_and_wait();
      classes::RunOnWorkerAndWait([&] { ++inner; });
    }));
  }
  ASSERT_TRUE(classes::WaitForWorkersFor(20s)) << "the workers wait for each other";
  EXPECT_EQ(inner.load(), size);
}

TEST(WorkerPool, WorkThatWaitsRunsOnAWorkerWhenOneIsFree) {
  classes::WaitForWorkers();
  std::thread::id ranOn;
  classes::RunOnWorkerAndWait([&] { ranOn = std::this_thread::get_id(); });
  EXPECT_NE(ranOn, std::thread::id());
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(WorkerPoolDeathTest, AForkedChildRunsWorkOnWorkersOfItsOwn) {
  ASSERT_TRUE(classes::RunOnWorker([] {}));
  classes::WaitForWorkers();
  ASSERT_GE(classes::WorkersStarted(), 1u);
  EXPECT_EXIT(
      {
        alarm(10);  // work that no thread runs ends the child by the alarm's signal instead
        std::atomic<bool> ran{false};
        if (!classes::RunOnWorker([&] { ran = true; })) std::_Exit(2);
        classes::WaitForWorkers();
        std::_Exit(ran ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  // The parent's pool serves on.
  std::atomic<bool> ran{false};
  ASSERT_TRUE(classes::RunOnWorker([&] { ran = true; }));
  classes::WaitForWorkers();
  EXPECT_TRUE(ran.load());
}

}  // namespace
}  // namespace quillon::simtest
