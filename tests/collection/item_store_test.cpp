// The item store and its cursor on their own, with no platform at all: the elements are
// plain counted tokens.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "collection/item_cursor.h"
#include "collection/item_store.h"
#include "tests/support/failing_allocation.h"

namespace {

// Tests the item store and the cursor over it with tokens that only count references, so a result
// can be checked both by content and by the references that are out. The fixture owns the tokens
// and one share of the store: Make fills the store, Holds compares it with an expected list, and
// TearDown gives the share back and expects each token at its own single reference. A test that
// gives up that share itself must set store_ to null, or TearDown would give it back twice.
struct Token {
  int references = 1;  // the test's own
  void AddRef() { ++references; }
  void Release() { --references; }
};

using Store = quillon::collection::ItemStore<Token*>;
using Cursor = quillon::collection::ItemCursor<Store>;
using quillon::collection::StoreResult;
using quillon::test_support::FailingAllocation;

class ItemStoreTest : public ::testing::Test {
 protected:
  // The share goes back before the loop, because a living store still holds one reference for each
  // stored place.
  void TearDown() override {
    if (store_ != nullptr) store_->Unshare();
    for (const Token& token : tokens_) EXPECT_EQ(token.references, 1) << "token " << &token - tokens_;
  }

  // The numbers are indexes into tokens_. The checks are EXPECT ones because ASSERT cannot be used
  // in a function that returns a value.
  Store& Make(std::vector<int> content = {}) {
    store_ = Store::Create();
    EXPECT_NE(store_, nullptr);
    for (int i : content) EXPECT_EQ(store_->Append(&tokens_[i]), StoreResult::Done);
    return *store_;
  }

  ::testing::AssertionResult Holds(const std::vector<Token*>& expected) {
    // Comparing sizes first keeps expected[i] below in range.
    if (store_->Size() != expected.size()) {
      return ::testing::AssertionFailure() << "size " << store_->Size() << ", expected " << expected.size();
    }
    for (Store::Index i = 0; i < store_->Size(); ++i) {
      Token* token = nullptr;
      if (!store_->CopyAt(i, &token) || token != expected[i]) return ::testing::AssertionFailure() << "at " << i;
      // CopyAt added a reference for the caller; it goes back so that the counts below see only
      // the stored places.
      token->Release();
    }
    // Each token must have the test's reference plus one for each place: in {t0, t1, t0} token 0
    // has 3 and an absent token 1.
    for (const Token& token : tokens_) {
      int places = 0;
      for (Token* held : expected) places += held == &token;
      if (token.references != 1 + places) {
        return ::testing::AssertionFailure() << "token " << &token - tokens_ << " has " << token.references;
      }
    }
    return ::testing::AssertionSuccess();
  }

  Token tokens_[8];
  Store* store_ = nullptr;
};

// A long random run of changes checked after every step against a plain model, through
// several growths and shrinks.
TEST_F(ItemStoreTest, MatchesAPlainListUnderRandomChanges) {
  Store& store = Make();
  std::vector<Token*> model;
  // The fixed seed repeats the same steps in each run, so a reported step can be reached again.
  std::uint32_t seed = 12345;
  auto next = [&](std::uint32_t bound) {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of a generator modulo 2^32 have short periods (the lowest one just alternates),
    // so the low eight are dropped.
    return (seed >> 8) % bound;
  };
  for (int step = 0; step < 3000; ++step) {
    Token* token = &tokens_[next(8)];
    const auto size = static_cast<std::uint32_t>(model.size());
    const std::uint32_t index = next(size + 2);  // sometimes one or two past the end
    // RemoveLast and Clear join in only above 200 items, which lets the list grow before it is cut
    // back.
    switch (next(model.size() > 200 ? 6 : 4)) {
      case 0:
        // An index equal to the size appends; only size + 1 is refused, and the store must then
        // stay as it was.
        ASSERT_EQ(store.Insert(index, token), index <= size ? StoreResult::Done : StoreResult::OutOfBounds);
        if (index <= size) model.insert(model.begin() + index, token);
        break;
      case 1:
        ASSERT_EQ(store.Append(token), StoreResult::Done);
        model.push_back(token);
        break;
      case 2:
        store.Replace(index, token);
        if (index < size) model[index] = token;
        break;
      case 3:
        store.RemoveAt(index);
        if (index < size) model.erase(model.begin() + index);
        break;
      case 4:
        store.RemoveLast();
        if (!model.empty()) model.pop_back();
        break;
      default:
        store.Clear();
        model.clear();
        break;
    }
    ASSERT_TRUE(Holds(model)) << "step " << step;
  }
}

TEST_F(ItemStoreTest, CopyRunBoundsAndEntries) {
  Store& store = Make({0, 1, 2});
  Token* entries[5];
  // Token 7 is not stored, so written entries can be told from untouched ones.
  for (Token*& entry : entries) entry = &tokens_[7];
  Store::Index actual = 99;
  // From index 1 two items are left for a capacity of four: entries 0 and 1 get them, 2 and 3
  // become null.
  EXPECT_EQ(store.CopyRun(1, 4, entries, &actual), StoreResult::Done);
  EXPECT_EQ(actual, 2u);
  EXPECT_EQ(entries[0], &tokens_[1]);
  EXPECT_EQ(entries[1], &tokens_[2]);
  EXPECT_EQ(entries[2], nullptr);
  EXPECT_EQ(entries[3], nullptr);
  EXPECT_EQ(entries[4], &tokens_[7]) << "written past the capacity";
  entries[0]->Release();
  entries[1]->Release();

  // Start 4 is past the size of 3; the refusal still resets the count and clears the entry.
  EXPECT_EQ(store.CopyRun(4, 2, entries, &actual), StoreResult::OutOfBounds);
  EXPECT_EQ(actual, 0u);
  EXPECT_EQ(entries[0], nullptr);
  EXPECT_TRUE(Holds({&tokens_[0], &tokens_[1], &tokens_[2]}));
}

// Appends up to a reserved capacity need no memory, which the allocation failure armed for
// each of them shows; the first one past it must grow again. A reservation below the
// capacity changes nothing.
TEST_F(ItemStoreTest, ReserveMakesRoomForAppendsWithoutMovingTheItems) {
  Store& store = Make({0, 1});
  EXPECT_TRUE(store.Reserve(1));
  ASSERT_TRUE(store.Reserve(7));
  EXPECT_TRUE(Holds({&tokens_[0], &tokens_[1]}));
  std::vector<Token*> expected{&tokens_[0], &tokens_[1]};
  for (int i = 2; i < 7; ++i) {
    // Only non-throwing allocations are counted, so the push_back on the expected list is not
    // affected.
    FailingAllocation failing(1);
    EXPECT_EQ(store.Append(&tokens_[i]), StoreResult::Done) << "append " << i;
    EXPECT_FALSE(failing.Happened()) << "append " << i << " allocated";
    expected.push_back(&tokens_[i]);
  }
  {
    FailingAllocation failing(1);
    // The eighth item exceeds the seven reserved; the failed append must leave the seven items and
    // token 7's count alone.
    EXPECT_EQ(store.Append(&tokens_[7]), StoreResult::OutOfMemory);
    EXPECT_TRUE(failing.Happened());
  }
  EXPECT_TRUE(Holds(expected));
}

TEST_F(ItemStoreTest, LastShareReleasesTheItems) {
  Store& store = Make({0, 1});
  store.Share();
  store_->Unshare();
  EXPECT_EQ(tokens_[0].references, 2) << "one share is left";
  {
    // Join adds a share that ends with this block, so the Unshare inside it is not the last.
    auto share = quillon::collection::StoreShare<Store>::Join(store);
    store_->Unshare();
    store_ = nullptr;
    EXPECT_EQ(tokens_[1].references, 2);
  }
  EXPECT_EQ(tokens_[0].references, 1);
  EXPECT_EQ(tokens_[1].references, 1);
}

TEST_F(ItemStoreTest, CursorWalksAndCopiesFromWhereItStands) {
  Store& store = Make({0, 1, 2});
  Cursor cursor(store);
  EXPECT_TRUE(cursor.HasCurrent());
  Token* run[2] = {};
  EXPECT_EQ(cursor.CopyRun(2, run), 2u);
  EXPECT_EQ(run[0], &tokens_[0]);
  EXPECT_EQ(run[1], &tokens_[1]);
  run[0]->Release();
  run[1]->Release();

  Token* current = nullptr;
  EXPECT_TRUE(cursor.Current(&current));
  EXPECT_EQ(current, &tokens_[2]);
  current->Release();
  // Moving off the last item and moving again at the end both answer false.
  EXPECT_FALSE(cursor.MoveNext());
  EXPECT_FALSE(cursor.MoveNext());
  current = &tokens_[7];
  EXPECT_FALSE(cursor.Current(&current));
  EXPECT_EQ(current, &tokens_[7]) << "left as it was at the end";
  EXPECT_EQ(cursor.CopyRun(2, run), 0u);
  EXPECT_EQ(run[0], nullptr);
}

TEST_F(ItemStoreTest, CursorKeepsTheStoreAndNeverReadsPastItsEnd) {
  Store& store = Make({0, 1, 2});
  {
    Cursor cursor(store);
    EXPECT_TRUE(cursor.MoveNext());
    store.Clear();
    Token* run[3] = {};
    EXPECT_EQ(cursor.CopyRun(3, run), 0u);
    EXPECT_FALSE(cursor.HasCurrent());
    EXPECT_FALSE(cursor.MoveNext());

    // Two items put index 1 back in range, so the cursor, which never moved, now finds token 4.
    store.Append(&tokens_[3]);
    store.Append(&tokens_[4]);
    store_->Unshare();  // the cursor's share is the last
    store_ = nullptr;
    Token* current = nullptr;
    ASSERT_TRUE(cursor.Current(&current));
    EXPECT_EQ(current, &tokens_[4]);
    current->Release();
    EXPECT_EQ(tokens_[3].references, 2);
  }
  EXPECT_EQ(tokens_[3].references, 1);
  EXPECT_EQ(tokens_[4].references, 1);
}

}  // namespace
