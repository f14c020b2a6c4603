// The iterator's cursor, its bulk copy, its faces and its hold on the items.
#include <vector>

#include "platform/runtime_api.h"
#include "tests/collection/collection_fixture.h"

namespace quillon::collection_test {
namespace {

// Tests an iterator obtained from a storage item vector: stepping, bulk copies, references,
// interface queries and weak references. The helpers wrap the calls, check that they succeed and
// release handed-out elements at once, so that tests can compare pointers while the counts stay
// those of the stored places. The pointers remain good for comparison because the fixture's items
// outlive them. Other tests drop or change the vector while an iterator stands in it, which shows
// that the two share one set of items and that the iterator holds them until it is released
// itself.
class IteratorTest : public CollectionTest {
 protected:
  bool HasCurrent(ItemIterator* iterator) {
    // 2 is neither valid answer, so a call that leaves the variable alone fails the range check
    // below.
    abi::boolean hasCurrent = 2;
    EXPECT_EQ(iterator->get_HasCurrent(&hasCurrent), S_OK);
    EXPECT_LE(hasCurrent, 1);
    return hasCurrent == 1;
  }
  bool MoveNext(ItemIterator* iterator) {
    abi::boolean hasCurrent = 2;
    EXPECT_EQ(iterator->MoveNext(&hasCurrent), S_OK);
    EXPECT_LE(hasCurrent, 1);
    return hasCurrent == 1;
  }
  // The current element, its reference dropped again; Sentinel() when get_Current left
  // the variable alone.
  Item Current(ItemIterator* iterator) {
    Item item = Sentinel();
    EXPECT_EQ(iterator->get_Current(&item), S_OK);
    // With the marker still in place nothing was handed out, and a stored null carries no
    // reference, so neither is released.
    if (item != Sentinel() && item != nullptr) item->Release();
    return item;
  }
  // GetMany(capacity), checking that the entries past actual are null, with the copied
  // elements released again.
  std::vector<Item> Many(ItemIterator* iterator, UINT32 capacity) {
    // Filling with the marker makes a null past actual proof that GetMany wrote it.
    std::vector<Item> entries(capacity, Sentinel());
    UINT32 actual = 99;
    EXPECT_EQ(iterator->GetMany(capacity, entries.data(), &actual), S_OK);
    EXPECT_LE(actual, capacity);
    // A count above the capacity has already been reported; clamping it keeps the loops below
    // inside the entries.
    actual = std::min(actual, capacity);
    for (UINT32 i = actual; i < capacity; ++i) EXPECT_EQ(entries[i], nullptr) << "entry " << i;
    entries.resize(actual);
    for (Item item : entries) item->Release();
    return entries;
  }
};

TEST_F(IteratorTest, OverAnEmptyVectorStaysAtTheEnd) {
  auto vector = MakeVector();
  auto iterator = First(vector.Get());
  EXPECT_FALSE(HasCurrent(iterator.Get()));
  EXPECT_FALSE(MoveNext(iterator.Get()));
  // At the end get_Current succeeds without writing anything, whereas GetMany nulls the entries it
  // cannot fill.
  EXPECT_EQ(Current(iterator.Get()), Sentinel());
  EXPECT_TRUE(Many(iterator.Get(), 4).empty());
  EXPECT_FALSE(HasCurrent(iterator.Get()));
}

TEST_F(IteratorTest, StepsThroughEveryElementAndStopsAtTheEnd) {
  auto vector = MakeVector({&a, &b, &c});
  auto iterator = First(vector.Get());
  EXPECT_TRUE(HasCurrent(iterator.Get()));
  EXPECT_EQ(Current(iterator.Get()), &a);
  EXPECT_TRUE(MoveNext(iterator.Get()));
  EXPECT_EQ(Current(iterator.Get()), &b);
  EXPECT_TRUE(MoveNext(iterator.Get()));
  EXPECT_EQ(Current(iterator.Get()), &c);
  EXPECT_FALSE(MoveNext(iterator.Get()));
  EXPECT_FALSE(HasCurrent(iterator.Get()));
  // A repeated MoveNext at the end must neither fail nor wrap round to the first element.
  EXPECT_FALSE(MoveNext(iterator.Get()));
  EXPECT_EQ(Current(iterator.Get()), Sentinel());
  EXPECT_FALSE(HasCurrent(iterator.Get()));
  EXPECT_TRUE(Holds(vector.Get(), {&a, &b, &c}));
}

TEST_F(IteratorTest, GetCurrentHandsOutAReferenceEachTime) {
  auto vector = MakeVector({&a});
  auto iterator = First(vector.Get());
  Item first = nullptr;
  Item second = nullptr;
  EXPECT_EQ(iterator->get_Current(&first), S_OK);
  EXPECT_EQ(iterator->get_Current(&second), S_OK);
  EXPECT_EQ(first, &a);
  EXPECT_EQ(second, &a);
  // Four references: the test's own, the vector's and the two just handed out.
  EXPECT_EQ(a.References(), 4u);
  first->Release();
  second->Release();
}

TEST_F(IteratorTest, GetManyContinuesFromTheCursor) {
  auto vector = MakeVector({&a, &b, &c});
  auto iterator = First(vector.Get());
  // Two of three copied leaves the cursor on C; the later request for two gets only C and reaches
  // the end.
  EXPECT_EQ(Many(iterator.Get(), 2), (std::vector<Item>{&a, &b}));
  EXPECT_EQ(Current(iterator.Get()), &c);
  EXPECT_TRUE(Many(iterator.Get(), 0).empty());
  EXPECT_EQ(Current(iterator.Get()), &c) << "GetMany(0) leaves the cursor";
  EXPECT_EQ(Many(iterator.Get(), 2), (std::vector<Item>{&c}));
  EXPECT_FALSE(HasCurrent(iterator.Get()));
  EXPECT_TRUE(Many(iterator.Get(), 2).empty());

  // A request for exactly the whole size must also leave the cursor past the last element, not on
  // it.
  auto whole = First(vector.Get());
  EXPECT_EQ(Many(whole.Get(), 3), (std::vector<Item>{&a, &b, &c}));
  EXPECT_FALSE(HasCurrent(whole.Get()));
}

TEST_F(IteratorTest, GetManyHandsOutAReferenceForEachEntry) {
  auto vector = MakeVector({&a, &b, &a});
  auto iterator = First(vector.Get());
  Item entries[3] = {};
  UINT32 actual = 0;
  ASSERT_EQ(iterator->GetMany(3, entries, &actual), S_OK);
  ASSERT_EQ(actual, 3u);
  // Each item is listed once for its place in the vector and once for each copied entry, so A
  // counts four times and B twice.
  EXPECT_TRUE(Accounted({&a, &b, &a, &a, &b, &a}));
  for (Item item : entries) item->Release();
}

TEST_F(IteratorTest, TwoIteratorsMoveIndependently) {
  auto vector = MakeVector({&a, &b, &c});
  auto first = First(vector.Get());
  auto second = First(vector.Get());
  EXPECT_TRUE(MoveNext(first.Get()));
  EXPECT_TRUE(MoveNext(first.Get()));
  // Two moves take the first iterator to C while the second stays on A: the position belongs to
  // the iterator, not to the shared items.
  EXPECT_EQ(Current(first.Get()), &c);
  EXPECT_EQ(Current(second.Get()), &a);
  EXPECT_TRUE(MoveNext(second.Get()));
  EXPECT_EQ(Current(second.Get()), &b);
  EXPECT_EQ(Current(first.Get()), &c);
}

TEST_F(IteratorTest, TheLastOfSeveralIteratorsReleasesTheItems) {
  auto vector = MakeVector({&a, &b});
  auto first = First(vector.Get());
  auto second = First(vector.Get());
  vector.Reset();
  first.Reset();
  // The remaining iterator alone keeps the items. Each place still counts once, however many
  // iterators there were, because they share the store and do not copy it.
  EXPECT_TRUE(Accounted({&a, &b}));
  EXPECT_EQ(Current(second.Get()), &a);
  second.Reset();
  EXPECT_TRUE(Accounted());
}

// Nothing detects a change under an iterator; it must only never read outside the items.
TEST_F(IteratorTest, AStoreChangedUnderTheCursorIsNeverReadPastItsEnd) {
  auto vector = MakeVector({&a, &b, &c});
  auto iterator = First(vector.Get());
  EXPECT_TRUE(MoveNext(iterator.Get()));
  EXPECT_TRUE(MoveNext(iterator.Get()));  // on C
  // Each removal shifts the rest down; after three the store is empty while the cursor still
  // stands at index 2.
  ASSERT_EQ(vector->RemoveAt(0), S_OK);
  ASSERT_EQ(vector->RemoveAt(0), S_OK);
  ASSERT_EQ(vector->RemoveAt(0), S_OK);
  EXPECT_TRUE(HasCurrent(iterator.Get())) << "the flag is as last examined";
  // The flag still promises an element, but the copy is also bounded by the store's real size, now
  // 0.
  EXPECT_TRUE(Many(iterator.Get(), 2).empty());
  EXPECT_EQ(Current(iterator.Get()), Sentinel());
  EXPECT_FALSE(MoveNext(iterator.Get()));

  // Grown again, the store has an element under the unmoved cursor; GetMany goes by the
  // flag, so it copies only after get_Current has looked again.
  ASSERT_EQ(vector->Append(&d), S_OK);
  ASSERT_EQ(vector->Append(&x), S_OK);
  ASSERT_EQ(vector->Append(&y), S_OK);
  EXPECT_TRUE(Many(iterator.Get(), 3).empty());
  // Index 2 is now Y. Looking at it sets the flag again, so the next GetMany starts there and
  // finds one element of the three asked for.
  EXPECT_EQ(Current(iterator.Get()), &y);
  EXPECT_EQ(Many(iterator.Get(), 3), (std::vector<Item>{&y}));
  iterator.Reset();
  EXPECT_TRUE(Holds(vector.Get(), {&d, &x, &y}));
}

TEST_F(IteratorTest, QueryInterfaceAnswersItsOwnFacesOnly) {
  auto vector = MakeVector();
  auto iterator = First(vector.Get());
  // Returns only the address of a face. The reference goes back at once, and the iterator's holder
  // keeps the object alive.
  auto faceFor = [&](REFIID iid) {
    void* face = nullptr;
    EXPECT_EQ(iterator->QueryInterface(iid, &face), S_OK);
    static_cast<abi::IUnknown*>(face)->Release();
    return face;
  };
  void* const primary = iterator.Get();
  void* const weak = faceFor(abi::IidOf<abi::IWeakReferenceSource>);
  void* const marshal = faceFor(abi::IidOf<abi::IMarshal>);
  // IAgileObject is answered with the marshaling face. The refused interfaces belong to the vector
  // or to the stored items, not to the iterator.
  const struct {
    const char* name;
    const IID& iid;
    void* face;  // null: refused
  } cases[] = {
      {"IUnknown", abi::IidOf<abi::IUnknown>, primary},
      {"IInspectable", abi::IidOf<abi::IInspectable>, primary},
      {"IIterator", abi::IidOf<ItemIterator>, primary},
      {"IWeakReferenceSource", abi::IidOf<abi::IWeakReferenceSource>, weak},
      {"IAgileObject", abi::IidOf<abi::IAgileObject>, marshal},
      {"IMarshal", abi::IidOf<abi::IMarshal>, marshal},
      {"IIterable", abi::IidOf<ItemIterable>, nullptr},
      {"IVector", abi::IidOf<ItemVector>, nullptr},
      {"IStorageItem", abi::IidOf<abi::IStorageItem>, nullptr},
  };
  // COM identity requires the same IUnknown pointer from whichever face is asked, so each case is
  // put to all three.
  for (void* from : {primary, weak, marshal}) {
    for (const auto& test : cases) {
      SCOPED_TRACE(test.name);
      void* face = Sentinel();
      EXPECT_EQ(static_cast<abi::IUnknown*>(from)->QueryInterface(test.iid, &face),
                test.face != nullptr ? S_OK : E_NOINTERFACE);
      EXPECT_EQ(face, test.face);
      if (face != nullptr && face != Sentinel()) {
        // A count of 1 after the release shows that the query added exactly one reference and that
        // the faces share one count.
        EXPECT_EQ(static_cast<abi::IUnknown*>(face)->Release(), 1u);
      }
    }
  }
}

TEST_F(IteratorTest, GetIidsListsTheIteratorAndTheWeakReferenceSource) {
  auto vector = MakeVector();
  auto iterator = First(vector.Get());
  ULONG count = 0;
  IID* iids = nullptr;
  ASSERT_EQ(iterator->GetIids(&count, &iids), S_OK);
  // Only two are listed, although QueryInterface also answers IAgileObject and IMarshal.
  ASSERT_EQ(count, 2u);
  EXPECT_TRUE(abi::SameIid(iids[0], abi::IidOf<ItemIterator>));
  EXPECT_TRUE(abi::SameIid(iids[1], abi::IidOf<abi::IWeakReferenceSource>));
  CoTaskMemFree(iids);

  abi::TrustLevel level = abi::TrustLevel::FullTrust;
  EXPECT_EQ(iterator->GetTrustLevel(&level), E_NOTIMPL);
  EXPECT_EQ(level, abi::TrustLevel::FullTrust);
  // The marker makes the null written on refusal visible; the trust level above is left untouched
  // instead.
  abi::HSTRING name = reinterpret_cast<abi::HSTRING>(Sentinel());
  EXPECT_EQ(iterator->GetRuntimeClassName(&name), E_NOTIMPL);
  EXPECT_EQ(name, nullptr);
}

TEST_F(IteratorTest, WeakReferenceResolvesOnlyWhileTheIteratorLives) {
  auto vector = MakeVector({&a});
  auto iterator = First(vector.Get());
  InterfaceHolder<abi::IWeakReferenceSource> source;
  ASSERT_EQ(iterator.QueryTo(source), S_OK);
  InterfaceHolder<abi::IWeakReference> weak;
  ASSERT_EQ(source->GetWeakReference(weak.Put()), S_OK);
  // The source face holds a reference to the iterator; left in place, it would keep the iterator
  // alive after the Reset below.
  source.Reset();

  abi::IInspectable* resolved = nullptr;
  ASSERT_EQ(weak->Resolve(abi::IidOf<ItemIterator>, &resolved), S_OK);
  EXPECT_EQ(resolved, static_cast<abi::IInspectable*>(iterator.Get()));
  resolved->Release();

  vector.Reset();
  iterator.Reset();
  EXPECT_TRUE(Accounted());
  resolved = reinterpret_cast<abi::IInspectable*>(Sentinel());
  // Resolving after the object is gone still succeeds and gives null, so a caller has to test the
  // pointer and not the result.
  EXPECT_EQ(weak->Resolve(abi::IidOf<ItemIterator>, &resolved), S_OK);
  EXPECT_EQ(resolved, nullptr);
}

}  // namespace
}  // namespace quillon::collection_test
