// Readers of one unchanging vector on several threads, and last releases racing.
#include <atomic>
#include <thread>
#include <vector>

#include "tests/collection/collection_fixture.h"
#include "tests/support/start_line.h"

namespace quillon::collection_test {
namespace {

using ConcurrencyTest = CollectionTest;

using test_support::StartLine;

TEST_F(ConcurrencyTest, ManyReadersOfOneVector) {
  std::vector<CountedItem*> content;
  // Cycles through the six items: 64 is ten full turns and four more, so A to D appear 11 times
  // and X and Y 10 times. Holds then expects 12 and 11 references.
  for (int i = 0; i < 64; ++i) content.push_back(All()[i % All().size()]);
  auto vector = MakeVector();
  for (CountedItem* item : content) ASSERT_EQ(vector->Append(item), S_OK);
  InterfaceHolder<ItemIterable> iterable;
  ASSERT_EQ(vector.QueryTo(iterable), S_OK);

  constexpr int readers = 6;
  constexpr int rounds = 40;
  // The threads only count what differs, and the main thread judges the total after joining them.
  std::atomic<int> mismatches{0};
  StartLine start(readers);
  auto read = [&] {
    start.Arrive();
    for (int round = 0; round < rounds; ++round) {
      // The iterable is shared, but each round has its own iterator, so no position is shared
      // between threads.
      InterfaceHolder<ItemIterator> iterator;
      if (iterable->First(iterator.Put()) != S_OK) {
        mismatches.fetch_add(1);
        continue;
      }
      // Half by get_Current and MoveNext, half by GetMany.
      std::size_t seen = 0;
      abi::boolean more = 0;
      iterator->get_HasCurrent(&more);
      // Stops after 32 of the 64 items and leaves the iterator in mid-course, so GetMany has to
      // carry on from where MoveNext left it.
      while (more && seen < content.size() / 2) {
        Item item = nullptr;
        iterator->get_Current(&item);
        if (item != content[seen++]) mismatches.fetch_add(1);
        // The item came with a reference of its own; keeping it would upset the final count.
        if (item != nullptr) item->Release();
        iterator->MoveNext(&more);
      }
      Item run[7];
      UINT32 actual = 0;
      // A run shorter than 7 marks the end. The 32 items left come as four runs of 7 and one of 4.
      do {
        iterator->GetMany(7, run, &actual);
        for (UINT32 i = 0; i < actual; ++i) {
          // The bound is tested first, so surplus items never index past content. They still raise
          // seen, which the check after the loop then catches.
          if (seen >= content.size() || run[i] != content[seen]) mismatches.fetch_add(1);
          ++seen;
          run[i]->Release();
        }
      } while (actual == 7);
      if (seen != content.size()) mismatches.fetch_add(1);

      for (UINT32 index = 0; index < content.size(); index += 5) {
        Item item = nullptr;
        if (vector->GetAt(index, &item) != S_OK || item != content[index]) mismatches.fetch_add(1);
        if (item != nullptr) item->Release();
      }
      Item copies[10];
      // Places 30 to 39 lie well inside the 64, so a full ten must come back.
      if (vector->GetMany(30, 10, copies, &actual) != S_OK || actual != 10) mismatches.fetch_add(1);
      for (UINT32 i = 0; i < actual; ++i) {
        if (copies[i] != content[30 + i]) mismatches.fetch_add(1);
        copies[i]->Release();
      }
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < readers; ++i) threads.emplace_back(read);
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_TRUE(Holds(vector.Get(), content));
  // Both holders keep the vector alive, so both must let go before each item can be back at the
  // test's single reference.
  iterable.Reset();
  vector.Reset();
  EXPECT_TRUE(Accounted());
}

// Two threads each drop one of the last two references; exactly one of them sees zero,
// and the items are released once.
TEST_F(ConcurrencyTest, LastReleaseRacesOnTwoThreads) {
  for (int round = 0; round < 200; ++round) {
    // Detach leaves the reference with the raw pointer, and AddRef makes it two, one for each
    // thread to drop. No holder releases it again.
    abi::IVector<Item>* vector = MakeVector({&a, &b}).Detach();
    ASSERT_NE(vector, nullptr);
    vector->AddRef();
    std::atomic<int> zeros{0};
    StartLine start(2);
    auto drop = [&] {
      start.Arrive();
      if (vector->Release() == 0) zeros.fetch_add(1);
    };
    std::thread first(drop);
    std::thread second(drop);
    first.join();
    second.join();
    // Checked after both joins. No zero would mean a reference was left over, two that both
    // threads took themselves for the last.
    ASSERT_EQ(zeros.load(), 1) << "round " << round;
    ASSERT_TRUE(Accounted()) << "round " << round;
  }
}

// The vector and its iterator go on two threads: the store's last share may be given up by
// either.
TEST_F(ConcurrencyTest, VectorAndIteratorReleaseRaceForTheStore) {
  for (int round = 0; round < 200; ++round) {
    auto vector = MakeVector({&a, &b, &c});
    auto iterator = First(vector.Get());
    StartLine start(2);
    // Each holder is touched by one thread only; what the two race for is the store behind them.
    std::thread first([&] {
      start.Arrive();
      vector.Reset();
    });
    std::thread second([&] {
      start.Arrive();
      Item item = nullptr;
      // The vector may already be gone here, so the iterator's own share must keep the store and
      // its items alive for this read.
      iterator->get_Current(&item);
      if (item != nullptr) item->Release();
      iterator.Reset();
    });
    first.join();
    second.join();
    ASSERT_TRUE(Accounted()) << "round " << round;
  }
}

}  // namespace
}  // namespace quillon::collection_test
