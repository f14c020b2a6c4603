// Allocation failures: every non-throwing allocation of the vector, the iterator and the
// weak reference fails in turn, and nothing is half done or lost.
#include "tests/collection/collection_fixture.h"
#include "tests/support/failing_allocation.h"

namespace quillon::collection_test {
namespace {

using AllocationFailureTest = CollectionTest;
using test_support::FailingAllocation;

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
  auto vector = MakeVector({&a, &b, &c, &d});  // the first array is full at four
  {
    FailingAllocation failing(1);
    EXPECT_EQ(vector->Append(&x), E_OUTOFMEMORY);
    EXPECT_TRUE(failing.Happened());
  }
  EXPECT_TRUE(Holds(vector.Get(), {&a, &b, &c, &d}));
  {
    FailingAllocation failing(1);
    EXPECT_EQ(vector->InsertAt(1, &x), E_OUTOFMEMORY);
  }
  EXPECT_TRUE(Holds(vector.Get(), {&a, &b, &c, &d}));

  EXPECT_EQ(vector->InsertAt(1, &x), S_OK);
  EXPECT_TRUE(Holds(vector.Get(), {&a, &x, &b, &c, &d}));
}

TEST_F(AllocationFailureTest, ReplaceAllThatCannotGrowEndsEmpty) {
  auto vector = MakeVector({&a, &b});
  Item replacements[] = {&a, &b, &c, &d, &x, &y};
  {
    FailingAllocation failing(2);  // the first array is made; growing past four fails
    EXPECT_EQ(vector->ReplaceAll(6, replacements), E_OUTOFMEMORY);
    EXPECT_TRUE(failing.Happened());
  }
  EXPECT_TRUE(Holds(vector.Get(), {}));
  EXPECT_EQ(vector->ReplaceAll(6, replacements), S_OK);
  EXPECT_TRUE(Holds(vector.Get(), {&a, &b, &c, &d, &x, &y}));
}

TEST_F(AllocationFailureTest, FirstHandsOutNothingWhenTheIteratorCannotBeAllocated) {
  auto vector = MakeVector({&a});
  InterfaceHolder<ItemIterable> iterable;
  ASSERT_EQ(vector.As(iterable), S_OK);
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
  ASSERT_EQ(vector.As(source), S_OK);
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
// without a trace, and every item's count comes back to its start.
TEST_F(AllocationFailureTest, EveryAllocationOfAWholeLifeCanFail) {
  unsigned failures = 0;
  for (unsigned occurrence = 1;; ++occurrence) {
    SCOPED_TRACE(::testing::Message() << "allocation " << occurrence);
    bool happened = false;
    {
      FailingAllocation failing(occurrence);
      InterfaceHolder<ItemVector> vector;
      const HRESULT created = collection::CreateStorageItemVector(vector.Put());
      ASSERT_TRUE(created == S_OK || created == E_OUTOFMEMORY);
      if (created == S_OK) {
        std::vector<CountedItem*> stored;
        for (CountedItem* item : {&a, &b, &c, &d, &x, &a, &b, &c, &d, &y}) {
          const HRESULT appended = vector->Append(item);
          ASSERT_TRUE(appended == S_OK || appended == E_OUTOFMEMORY);
          if (appended == S_OK) stored.push_back(item);
        }
        ASSERT_TRUE(Holds(vector.Get(), stored));

        InterfaceHolder<ItemIterator> first;
        InterfaceHolder<ItemIterator> second;
        ASSERT_TRUE(FirstOrNothing(vector.Get(), first));
        ASSERT_TRUE(FirstOrNothing(vector.Get(), second));
        InterfaceHolder<abi::IWeakReferenceSource> source;
        ASSERT_EQ(vector.As(source), S_OK);
        InterfaceHolder<abi::IWeakReference> weak;
        const HRESULT madeWeak = source->GetWeakReference(weak.Put());
        ASSERT_TRUE(madeWeak == S_OK || madeWeak == E_OUTOFMEMORY);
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
    ++failures;
  }
  EXPECT_GE(failures, 8u) << "the vector, its store, three arrays, two iterators and a weak reference";
}

}  // namespace
}  // namespace quillon::collection_test
