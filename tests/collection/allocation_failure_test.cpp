// Allocation failures: every non-throwing allocation of the vector, the iterator and the
// weak reference fails in turn, and nothing is half done or lost.
#include "tests/collection/collection_fixture.h"
#include "tests/support/failing_allocation.h"

namespace quillon::collection_test {
namespace {

using test_support::FailingAllocation;

class AllocationFailureTest : public CollectionTest {
 protected:
  // Appends the fixture's items in turn to a vector that already has an array, each append
  // with its first allocation made to fail, until an append needs one: the array was full
  // and could not grow. The appends before it needed no memory and hold; stored gets them.
  // The limit only stops a vector that never grows.
  ::testing::AssertionResult AppendUntilTheArrayCannotGrow(ItemVector* vector, std::vector<CountedItem*>& stored) {
    constexpr std::size_t Limit = 4096;
    const std::vector<CountedItem*> items = All();
    for (std::size_t i = 0; i < Limit; ++i) {
      CountedItem* item = items[i % items.size()];
      FailingAllocation failing(1);
      const HRESULT appended = vector->Append(item);
      if (failing.Happened()) {
        if (appended == E_OUTOFMEMORY) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "an append that could not grow answered " << appended;
      }
      if (appended != S_OK) return ::testing::AssertionFailure() << "append " << i << " answered " << appended;
      stored.push_back(item);
    }
    return ::testing::AssertionFailure() << "no append of " << Limit << " made the vector grow";
  }
};

// First through the iterable face gives either an iterator or E_OUTOFMEMORY and nothing.
::testing::AssertionResult FirstOrNothing(ItemVector* vector, InterfaceHolder<ItemIterator>& iterator) {
  InterfaceHolder<ItemIterable> iterable;
  if (vector->QueryInterface(abi::IidOf<ItemIterable>, iterable.PutVoid()) != S_OK) {
    return ::testing::AssertionFailure() << "no iterable face";
  }
  const HRESULT result = iterable->First(iterator.Put());
  if ((result == S_OK && iterator) || (result == E_OUTOFMEMORY && !iterator)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "First answered " << result << (iterator ? " with" : " without")
                                       << " an iterator";
}

TEST_F(AllocationFailureTest, CreationFailsWholeWhenTheVectorOrItsStoreCannotBeAllocated) {
  bool failed = false;
  for (unsigned occurrence = 1;; ++occurrence) {
    SCOPED_TRACE(::testing::Message() << "allocation " << occurrence);
    InterfaceHolder<ItemVector> vector;
    HRESULT result;
    {
      FailingAllocation failing(occurrence);
      result = collection::CreateStorageItemVector(vector.Put());
      if (!failing.Happened()) break;
    }
    // A failed marshaler is silent; the vector and its store are not.
    if (result != S_OK) {
      failed = true;
      EXPECT_EQ(result, E_OUTOFMEMORY);
      EXPECT_FALSE(vector);
      continue;
    }
    ASSERT_TRUE(vector);
    EXPECT_EQ(vector->Append(&a), S_OK);
    EXPECT_TRUE(Holds(vector.Get(), {&a}));
  }
  EXPECT_TRUE(failed);
}

TEST_F(AllocationFailureTest, AFailureToGrowLeavesTheVectorAsItWas) {
  auto vector = MakeVector({&a});
  std::vector<CountedItem*> held = {&a};
  ASSERT_TRUE(AppendUntilTheArrayCannotGrow(vector.Get(), held));
  EXPECT_TRUE(Holds(vector.Get(), held));
  {
    FailingAllocation failing(1);
    EXPECT_EQ(vector->InsertAt(1, &x), E_OUTOFMEMORY);
    EXPECT_TRUE(failing.Happened());
  }
  EXPECT_TRUE(Holds(vector.Get(), held));

  EXPECT_EQ(vector->InsertAt(1, &x), S_OK);
  held.insert(held.begin() + 1, &x);
  EXPECT_TRUE(Holds(vector.Get(), held));
}

// Every allocation of a ReplaceAll that outgrows the first array fails in turn: each time
// the vector ends empty, never part filled.
TEST_F(AllocationFailureTest, ReplaceAllThatCannotGrowEndsEmpty) {
  // One more item than the first array holds.
  std::vector<CountedItem*> replacements = {&a};
  {
    auto sizing = MakeVector({&a});
    ASSERT_TRUE(AppendUntilTheArrayCannotGrow(sizing.Get(), replacements));
  }
  replacements.push_back(&x);
  std::vector<Item> items(replacements.begin(), replacements.end());
  const auto count = static_cast<UINT32>(items.size());

  unsigned failures = 0;
  for (unsigned occurrence = 1;; ++occurrence) {
    SCOPED_TRACE(::testing::Message() << "allocation " << occurrence);
    auto vector = MakeVector({&a, &b});
    HRESULT replaced;
    {
      FailingAllocation failing(occurrence);
      replaced = vector->ReplaceAll(count, items.data());
      if (!failing.Happened()) {
        EXPECT_EQ(replaced, S_OK);
        EXPECT_TRUE(Holds(vector.Get(), replacements));
        break;
      }
    }
    ++failures;
    EXPECT_EQ(replaced, E_OUTOFMEMORY);
    EXPECT_TRUE(Holds(vector.Get(), {}));
  }
  EXPECT_GE(failures, 1u) << "items that outgrow the first array need memory";
}

TEST_F(AllocationFailureTest, FirstHandsOutNothingWhenTheIteratorCannotBeAllocated) {
  auto vector = MakeVector({&a});
  InterfaceHolder<ItemIterable> iterable;
  ASSERT_EQ(vector.QueryTo(iterable), S_OK);
  auto* iterator = reinterpret_cast<ItemIterator*>(Sentinel());
  {
    FailingAllocation failing(1);
    EXPECT_EQ(iterable->First(&iterator), E_OUTOFMEMORY);
  }
  EXPECT_EQ(iterator, nullptr);
  EXPECT_TRUE(Holds(vector.Get(), {&a}));
  vector.Reset();
  iterable.Reset();
  EXPECT_TRUE(Accounted()) << "a failed First keeps no share of the store";
}

TEST_F(AllocationFailureTest, GetWeakReferenceReportsOutOfMemory) {
  auto vector = MakeVector();
  InterfaceHolder<abi::IWeakReferenceSource> source;
  ASSERT_EQ(vector.QueryTo(source), S_OK);
  auto* weak = reinterpret_cast<abi::IWeakReference*>(Sentinel());
  {
    FailingAllocation failing(1);
    EXPECT_EQ(source->GetWeakReference(&weak), E_OUTOFMEMORY);
  }
  EXPECT_EQ(weak, nullptr);
  InterfaceHolder<abi::IWeakReference> later;
  EXPECT_EQ(source->GetWeakReference(later.Put()), S_OK);
  EXPECT_TRUE(later);
}

// One whole life of a vector and two iterators, with the n-th allocation failing, for
// every n until a run needs no more: each step either works or answers E_OUTOFMEMORY
// without a trace, and every item's count comes back to its start. Each step that needs
// memory (the vector, an array for its items, each iterator, the weak reference) is seen
// failing for want of it at least once.
TEST_F(AllocationFailureTest, EveryAllocationOfAWholeLifeCanFail) {
  struct {
    bool creation = false, append = false, firstIterator = false, secondIterator = false, weakReference = false;
  } failed;
  for (unsigned occurrence = 1;; ++occurrence) {
    SCOPED_TRACE(::testing::Message() << "allocation " << occurrence);
    bool happened = false;
    {
      FailingAllocation failing(occurrence);
      InterfaceHolder<ItemVector> vector;
      const HRESULT created = collection::CreateStorageItemVector(vector.Put());
      ASSERT_TRUE(created == S_OK || created == E_OUTOFMEMORY);
      failed.creation |= created == E_OUTOFMEMORY;
      if (created == S_OK) {
        std::vector<CountedItem*> stored;
        for (CountedItem* item : {&a, &b, &c, &d, &x, &a, &b, &c, &d, &y}) {
          const HRESULT appended = vector->Append(item);
          ASSERT_TRUE(appended == S_OK || appended == E_OUTOFMEMORY);
          failed.append |= appended == E_OUTOFMEMORY;
          if (appended == S_OK) stored.push_back(item);
        }
        ASSERT_TRUE(Holds(vector.Get(), stored));

        InterfaceHolder<ItemIterator> first;
        InterfaceHolder<ItemIterator> second;
        ASSERT_TRUE(FirstOrNothing(vector.Get(), first));
        ASSERT_TRUE(FirstOrNothing(vector.Get(), second));
        failed.firstIterator |= !first;
        failed.secondIterator |= !second;
        InterfaceHolder<abi::IWeakReferenceSource> source;
        ASSERT_EQ(vector.QueryTo(source), S_OK);
        InterfaceHolder<abi::IWeakReference> weak;
        const HRESULT madeWeak = source->GetWeakReference(weak.Put());
        ASSERT_TRUE(madeWeak == S_OK || madeWeak == E_OUTOFMEMORY);
        failed.weakReference |= madeWeak == E_OUTOFMEMORY;
        source.Reset();
        vector.Reset();

        for (ItemIterator* iterator : {first.Get(), second.Get()}) {
          if (iterator == nullptr) continue;
          Item run[16] = {};
          UINT32 actual = 0;
          EXPECT_EQ(iterator->GetMany(16, run, &actual), S_OK);
          EXPECT_EQ(actual, stored.size());
          for (UINT32 i = 0; i < actual; ++i) run[i]->Release();
        }
      }
      happened = failing.Happened();
    }
    EXPECT_TRUE(Accounted());
    if (!happened) break;
  }
  EXPECT_TRUE(failed.creation);
  EXPECT_TRUE(failed.append);
  EXPECT_TRUE(failed.firstIterator);
  EXPECT_TRUE(failed.secondIterator);
  EXPECT_TRUE(failed.weakReference);
}

}  // namespace
}  // namespace quillon::collection_test
