// The vector's list operations, bounds, reference rules and faces.
#include <functional>
#include <string>

#include "platform/runtime_api.h"
#include "tests/collection/collection_fixture.h"

namespace quillon::collection_test {
namespace {

using VectorTest = CollectionTest;

// Tests the storage item vector through its interfaces: what each list operation stores, how it
// treats indexes past the end, which references it takes and gives back, and which pointers it
// answers to interface queries. Tests build a vector from the fixture's items, act on it and
// compare through Holds, for content and counts, or through Accounted, where each listed item
// stands for one reference beyond the test's own. Items that a call hands out must be released
// before Holds is asked, or their counts are too high. The last tests show that an iterator keeps
// the items alive and a weak reference does not.
TEST_F(VectorTest, NewVectorIsEmptyAndAnswersEveryReadingOperation) {
  auto vector = MakeVector();
  EXPECT_TRUE(Holds(vector.Get(), {}));

  // The outputs start with values the call has to overwrite, so a missing write shows.
  Item entries[4] = {Sentinel(), Sentinel(), Sentinel(), Sentinel()};
  UINT32 actual = 99;
  // Start 0 equals the size, which is still a valid start: the call succeeds, copies nothing and
  // nulls the four entries.
  EXPECT_EQ(vector->GetMany(0, 4, entries, &actual), S_OK);
  EXPECT_EQ(actual, 0u);
  for (Item entry : entries) EXPECT_EQ(entry, nullptr);

  actual = 99;
  entries[0] = Sentinel();
  // Start 1 is past the size of 0 and is refused, yet the count and the first entry are cleared as
  // well.
  EXPECT_EQ(vector->GetMany(1, 4, entries, &actual), E_BOUNDS);
  EXPECT_EQ(actual, 0u);
  EXPECT_EQ(entries[0], nullptr);

  // Having nothing to remove counts as success here, not as E_BOUNDS.
  EXPECT_EQ(vector->RemoveAtEnd(), S_OK);
  EXPECT_EQ(vector->Clear(), S_OK);

  UINT32 index = 7;
  abi::boolean found = 1;
  // A miss sets found to 0 and leaves the index alone, so the index means something only when
  // found is 1.
  EXPECT_EQ(vector->IndexOf(&a, &index, &found), S_OK);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(index, 7u);

  auto iterator = First(vector.Get());
  abi::boolean hasCurrent = 1;
  EXPECT_EQ(iterator->get_HasCurrent(&hasCurrent), S_OK);
  EXPECT_EQ(hasCurrent, 0);
}

// Each case starts from A, B, C; Holds also checks that every item's references follow
// its places in the vector.
TEST_F(VectorTest, ChangingOperationsAndTheirBounds) {
  struct Case {
    const char* name;
    std::function<HRESULT(ItemVector*)> operation;
    HRESULT result;
    // The expected content; where the index is refused or ignored, this is the starting list.
    std::vector<CountedItem*> after;
  };
  // Past the end, SetAt and RemoveAt succeed and change nothing, while InsertAt answers E_BOUNDS.
  // For InsertAt the size itself, 3, is valid and appends; 4 is the first index refused. The
  // largest index is tried because adding one to it in a bounds check would wrap to 0.
  const Case cases[] = {
      {"SetAt(1, D)", [&](ItemVector* v) { return v->SetAt(1, &d); }, S_OK, {&a, &d, &c}},
      {"SetAt(3, D) past the end", [&](ItemVector* v) { return v->SetAt(3, &d); }, S_OK, {&a, &b, &c}},
      {"SetAt(max, D)", [&](ItemVector* v) { return v->SetAt(UINT32(-1), &d); }, S_OK, {&a, &b, &c}},
      {"SetAt(1, B) over itself", [&](ItemVector* v) { return v->SetAt(1, &b); }, S_OK, {&a, &b, &c}},
      {"InsertAt(0, D)", [&](ItemVector* v) { return v->InsertAt(0, &d); }, S_OK, {&d, &a, &b, &c}},
      {"InsertAt(1, D)", [&](ItemVector* v) { return v->InsertAt(1, &d); }, S_OK, {&a, &d, &b, &c}},
      {"InsertAt(3, D) appends", [&](ItemVector* v) { return v->InsertAt(3, &d); }, S_OK, {&a, &b, &c, &d}},
      {"InsertAt(4, D) past the end", [&](ItemVector* v) { return v->InsertAt(4, &d); }, E_BOUNDS, {&a, &b, &c}},
      {"InsertAt(max, D)", [&](ItemVector* v) { return v->InsertAt(UINT32(-1), &d); }, E_BOUNDS, {&a, &b, &c}},
      {"RemoveAt(0)", [&](ItemVector* v) { return v->RemoveAt(0); }, S_OK, {&b, &c}},
      {"RemoveAt(2)", [&](ItemVector* v) { return v->RemoveAt(2); }, S_OK, {&a, &b}},
      {"RemoveAt(3) past the end", [&](ItemVector* v) { return v->RemoveAt(3); }, S_OK, {&a, &b, &c}},
      {"RemoveAt(max)", [&](ItemVector* v) { return v->RemoveAt(UINT32(-1)); }, S_OK, {&a, &b, &c}},
      {"Append(A) again", [&](ItemVector* v) { return v->Append(&a); }, S_OK, {&a, &b, &c, &a}},
      {"RemoveAtEnd", [&](ItemVector* v) { return v->RemoveAtEnd(); }, S_OK, {&a, &b}},
      {"Clear", [&](ItemVector* v) { return v->Clear(); }, S_OK, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    {
      auto vector = MakeVector({&a, &b, &c});
      EXPECT_EQ(test.operation(vector.Get()), test.result);
      EXPECT_TRUE(Holds(vector.Get(), test.after));
    }
    // The vector ended with the block above, so each item must be back at the test's own
    // reference, whatever the operation did.
    EXPECT_TRUE(Accounted());
  }
}

TEST_F(VectorTest, GetAtHandsOutAReferenceAndRefusesIndexesPastTheEnd) {
  auto vector = MakeVector({&a, &b, &c});
  Item item = nullptr;
  EXPECT_EQ(vector->GetAt(2, &item), S_OK);
  EXPECT_EQ(item, &c);
  // Three references: the test's own, the vector's and the one just handed out.
  EXPECT_EQ(c.References(), 3u);
  item->Release();

  for (UINT32 index : {3u, 4u, UINT32(-1)}) {
    // Set again for each index, because the call before has nulled it.
    item = Sentinel();
    EXPECT_EQ(vector->GetAt(index, &item), E_BOUNDS) << index;
    EXPECT_EQ(item, nullptr) << index;
  }
  EXPECT_TRUE(Holds(vector.Get(), {&a, &b, &c}));
}

TEST_F(VectorTest, GetManyCopiesARunFromTheStart) {
  struct Case {
    UINT32 start, capacity;
    HRESULT result;
    std::vector<CountedItem*> copied;
  };
  // With three items stored, (1, 5) gets the two that are left. Start 3 equals the size and
  // succeeds with nothing, while 4 is refused. A capacity of 0 at a valid start copies nothing and
  // is no error.
  const Case cases[] = {
      {0, 2, S_OK, {&a, &b}}, {1, 5, S_OK, {&b, &c}}, {0, 3, S_OK, {&a, &b, &c}},    {3, 2, S_OK, {}},
      {2, 0, S_OK, {}},       {4, 2, E_BOUNDS, {}},   {UINT32(-1), 1, E_BOUNDS, {}},
  };
  auto vector = MakeVector({&a, &b, &c});
  for (const Case& test : cases) {
    SCOPED_TRACE(::testing::Message() << "GetMany(" << test.start << ", " << test.capacity << ")");
    std::vector<Item> entries(test.capacity + 1, Sentinel());  // one guard entry past the capacity
    UINT32 actual = 99;
    EXPECT_EQ(vector->GetMany(test.start, test.capacity, entries.data(), &actual), test.result);
    EXPECT_EQ(actual, test.copied.size());
    // Entries without a copied item must be null even when the call is refused: for (1, 5) these
    // are entries 2 to 4, for (4, 2) both.
    for (UINT32 i = 0; i < test.capacity; ++i) {
      EXPECT_EQ(entries[i], i < test.copied.size() ? test.copied[i] : nullptr) << "entry " << i;
    }
    EXPECT_EQ(entries[test.capacity], Sentinel()) << "written past the capacity";
    // A copied item counts once for its place and once for its entry: after (0, 2), A and B count
    // twice and C once.
    std::vector<CountedItem*> held = {&a, &b, &c};
    held.insert(held.end(), test.copied.begin(), test.copied.end());
    EXPECT_TRUE(Accounted(held));
    // The copies are given back, or the next case would start with counts that are too high.
    for (UINT32 i = 0; i < actual; ++i) entries[i]->Release();
  }
}

TEST_F(VectorTest, IndexOfFindsTheFirstPlaceOfTheSamePointer) {
  // B is stored at 1 and 3, so the answer 1 shows that the search runs from the front.
  auto vector = MakeVector({&a, &b, &c, &b});
  UINT32 index = 99;
  abi::boolean found = 0;
  EXPECT_EQ(vector->IndexOf(&b, &index, &found), S_OK);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(index, 1u);

  EXPECT_EQ(vector->IndexOf(&c, &index, &found), S_OK);
  EXPECT_EQ(index, 2u);

  index = 99;
  EXPECT_EQ(vector->IndexOf(&d, &index, &found), S_OK);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(index, 99u);
  // None of the searches, found or not, may leave a reference on an item.
  EXPECT_TRUE(Holds(vector.Get(), {&a, &b, &c, &b}));
}

TEST_F(VectorTest, ReplaceAllSwapsTheWholeContent) {
  {
    auto vector = MakeVector({&a, &b, &c});
    Item replacements[] = {&x, &y};
    EXPECT_EQ(vector->ReplaceAll(2, replacements), S_OK);
    EXPECT_TRUE(Holds(vector.Get(), {&x, &y}));

    // A count of 0 reads no entries, so a null array is accepted and the vector ends up empty.
    EXPECT_EQ(vector->ReplaceAll(0, nullptr), S_OK);
    EXPECT_TRUE(Holds(vector.Get(), {}));

    // Items that are already stored survive their own replacement: the caller holds them.
    EXPECT_EQ(vector->Append(&a), S_OK);
    // A is in the old content and twice in the new, so it has to end with two references from the
    // vector, with none left over from its old place.
    Item again[] = {&a, &a, &b};
    EXPECT_EQ(vector->ReplaceAll(3, again), S_OK);
    EXPECT_TRUE(Holds(vector.Get(), {&a, &a, &b}));
  }
  EXPECT_TRUE(Accounted());
}

// Enough items to grow the array several times, inserted at both ends and in the middle.
TEST_F(VectorTest, KeepsOrderAcrossGrowth) {
  auto vector = MakeVector();
  std::vector<CountedItem*> expected;
  // Five items share the 300 places, so each is stored 60 times and the check at the end covers
  // many references to one item.
  CountedItem* const cycle[] = {&a, &b, &c, &d, &x};
  for (UINT32 i = 0; i < 300; ++i) {
    CountedItem* item = cycle[i % 5];
    // The place changes with i % 3: the front for 0, the end for 1, the middle for 2. At i = 2 the
    // list has two items, so the new one goes to index 1.
    const UINT32 index = i % 3 == 0 ? 0 : i % 3 == 1 ? UINT32(expected.size()) : UINT32(expected.size() / 2);
    ASSERT_EQ(vector->InsertAt(index, item), S_OK) << i;
    expected.insert(expected.begin() + index, item);
  }
  EXPECT_TRUE(Holds(vector.Get(), expected));
  vector.Reset();
  EXPECT_TRUE(Accounted());
}

// With the vector holding the only reference, an item stored over itself must survive.
TEST_F(VectorTest, SetAtTakesTheNewReferenceBeforeDroppingTheOld) {
  auto vector = MakeVector({&a});
  a.Release();  // the vector's reference is now the only one
  EXPECT_EQ(vector->SetAt(0, &a), S_OK);
  // The test owns the item, so a count that touched zero would not destroy it; it would only be
  // remembered, and this check reads that.
  EXPECT_FALSE(a.EverDroppedToZero());
  // Restores the reference dropped above, since Holds expects the test's own besides one for each
  // place.
  a.AddRef();
  EXPECT_TRUE(Holds(vector.Get(), {&a}));
}

TEST_F(VectorTest, ReleasingTheVectorReleasesEveryItem) {
  auto vector = MakeVector({&a, &b, &a, &c});
  // A is stored twice, so the vector holds two references to it, and both must go with the vector.
  EXPECT_TRUE(Accounted({&a, &b, &a, &c}));
  vector.Reset();
  EXPECT_TRUE(Accounted());
}

TEST_F(VectorTest, NullItemsAreStoredWithoutCounting) {
  auto vector = MakeVector({&a});
  EXPECT_EQ(vector->Append(nullptr), S_OK);
  // Overwriting A with null must still release A; the last check expects no reference from the
  // vector.
  EXPECT_EQ(vector->SetAt(0, nullptr), S_OK);
  Item item = Sentinel();
  // A stored null comes back with S_OK, so only the result tells it from an index past the end.
  EXPECT_EQ(vector->GetAt(1, &item), S_OK);
  EXPECT_EQ(item, nullptr);
  UINT32 size = 0;
  EXPECT_EQ(vector->get_Size(&size), S_OK);
  // Null items take up places and count towards the size.
  EXPECT_EQ(size, 2u);
  EXPECT_TRUE(Accounted());
}

// Every IID the vector answers, from every face, with the face it must give.
TEST_F(VectorTest, QueryInterfaceGivesEachFaceFromEveryFace) {
  auto vector = MakeVector({&a});
  // Gives the address of a face for comparison and drops its reference at once, so the counts
  // checked below start from the holder's single one.
  auto faceFor = [&](REFIID iid) {
    void* face = nullptr;
    EXPECT_EQ(vector->QueryInterface(iid, &face), S_OK);
    static_cast<abi::IUnknown*>(face)->Release();
    return face;
  };
  void* const primary = vector.Get();
  void* const weak = faceFor(abi::IidOf<abi::IWeakReferenceSource>);
  void* const marshal = faceFor(abi::IidOf<abi::IMarshal>);
  void* const iterable = faceFor(abi::IidOf<ItemIterable>);
  // If a face shared the primary address, the comparisons in the table below could not tell them
  // apart.
  EXPECT_NE(weak, primary);
  EXPECT_NE(marshal, primary);
  EXPECT_NE(iterable, primary);

  // IVector, IInspectable and IUnknown form one line of inheritance and share the primary address.
  // The iterable face is an IInspectable too, yet a query for that interface must lead back to the
  // primary one.
  const struct {
    const char* name;
    const IID& iid;
    void* face;
  } answered[] = {
      {"IUnknown", abi::IidOf<abi::IUnknown>, primary},
      {"IInspectable", abi::IidOf<abi::IInspectable>, primary},
      {"IVector", abi::IidOf<ItemVector>, primary},
      {"IWeakReferenceSource", abi::IidOf<abi::IWeakReferenceSource>, weak},
      {"IAgileObject", abi::IidOf<abi::IAgileObject>, marshal},
      {"IMarshal", abi::IidOf<abi::IMarshal>, marshal},
      {"IIterable", abi::IidOf<ItemIterable>, iterable},
  };
  for (void* from : {primary, weak, marshal, iterable}) {
    auto* asked = static_cast<abi::IUnknown*>(from);
    for (const auto& expected : answered) {
      SCOPED_TRACE(expected.name);
      void* face = Sentinel();
      ASSERT_EQ(asked->QueryInterface(expected.iid, &face), S_OK);
      EXPECT_EQ(face, expected.face);
      // The reference was added: one for the holder, one for the query, one for this AddRef.
      EXPECT_EQ(static_cast<abi::IUnknown*>(face)->AddRef(), 3u);
      // These two releases undo the AddRef and the query. The same numbers from whichever face is
      // used show that the faces share one count.
      EXPECT_EQ(static_cast<abi::IUnknown*>(face)->Release(), 2u);
      EXPECT_EQ(static_cast<abi::IUnknown*>(face)->Release(), 1u);
    }
    // These interfaces belong to other objects; a refusal must also null the output.
    for (const IID& refused : {abi::IidOf<ItemIterator>, abi::IidOf<abi::IVectorView<Item>>,
                               abi::IidOf<abi::IStorageItem>, abi::IidOf<abi::IWeakReference>}) {
      void* face = Sentinel();
      EXPECT_EQ(asked->QueryInterface(refused, &face), E_NOINTERFACE);
      EXPECT_EQ(face, nullptr);
    }
  }
  // An answer of 2 means the count was 1 before: none of the queries above, answered or refused,
  // has left a reference.
  EXPECT_EQ(vector->AddRef(), 2u);
  EXPECT_EQ(vector->Release(), 1u);
}

// The faces lead to the right tables: a call through each one does its own operation.
TEST_F(VectorTest, EachFaceCallsItsOwnOperations) {
  auto vector = MakeVector({&a, &b});
  InterfaceHolder<ItemIterable> iterable;
  ASSERT_EQ(vector.QueryTo(iterable), S_OK);
  InterfaceHolder<ItemIterator> iterator;
  // Called on the queried face itself. A pointer to the wrong table would run another operation in
  // this slot, so the first element coming back is the proof.
  ASSERT_EQ(iterable->First(iterator.Put()), S_OK);
  Item item = nullptr;
  ASSERT_EQ(iterator->get_Current(&item), S_OK);
  EXPECT_EQ(item, &a);
  item->Release();

  InterfaceHolder<abi::IWeakReferenceSource> source;
  ASSERT_EQ(vector.QueryTo(source), S_OK);
  InterfaceHolder<abi::IWeakReference> weak;
  EXPECT_EQ(source->GetWeakReference(weak.Put()), S_OK);
  EXPECT_TRUE(weak);
}

TEST_F(VectorTest, GetIidsListsTheSameThreeFromEitherInspectableFace) {
  auto vector = MakeVector();
  InterfaceHolder<ItemIterable> iterable;
  ASSERT_EQ(vector.QueryTo(iterable), S_OK);
  // The vector and the iterable face are each an IInspectable with a table of their own, so both
  // are asked and must list the same IIDs in the same order.
  for (abi::IInspectable* face :
       {static_cast<abi::IInspectable*>(vector.Get()), static_cast<abi::IInspectable*>(iterable.Get())}) {
    ULONG count = 99;
    IID* iids = nullptr;
    ASSERT_EQ(face->GetIids(&count, &iids), S_OK);
    ASSERT_EQ(count, 3u);
    ASSERT_NE(iids, nullptr);
    EXPECT_TRUE(abi::SameIid(iids[0], abi::IidOf<ItemVector>));
    EXPECT_TRUE(abi::SameIid(iids[1], abi::IidOf<abi::IWeakReferenceSource>));
    EXPECT_TRUE(abi::SameIid(iids[2], abi::IidOf<ItemIterable>));
    CoTaskMemFree(iids);
  }
}

TEST_F(VectorTest, UnsupportedOperationsAnswerNotImplemented) {
  auto vector = MakeVector();
  // Kept aside so that the output can be compared with it: GetView refuses without writing.
  auto* const untouchedView = reinterpret_cast<abi::IVectorView<Item>*>(Sentinel());
  abi::IVectorView<Item>* view = untouchedView;
  EXPECT_EQ(vector->GetView(&view), E_NOTIMPL);
  EXPECT_EQ(view, untouchedView);

  abi::TrustLevel level = abi::TrustLevel::PartialTrust;
  EXPECT_EQ(vector->GetTrustLevel(&level), E_NOTIMPL);
  EXPECT_EQ(level, abi::TrustLevel::PartialTrust);

  // Unlike the view and the trust level, the name is set to null on refusal, which the marker
  // makes visible.
  abi::HSTRING name = reinterpret_cast<abi::HSTRING>(Sentinel());
  EXPECT_EQ(vector->GetRuntimeClassName(&name), E_NOTIMPL);
  EXPECT_EQ(name, nullptr);
}

TEST_F(VectorTest, WeakReferenceResolvesOnlyWhileTheVectorLives) {
  auto vector = MakeVector({&a});
  InterfaceHolder<abi::IWeakReferenceSource> source;
  ASSERT_EQ(vector.QueryTo(source), S_OK);
  InterfaceHolder<abi::IWeakReference> weak;
  ASSERT_EQ(source->GetWeakReference(weak.Put()), S_OK);
  InterfaceHolder<abi::IWeakReference> second;
  ASSERT_EQ(source->GetWeakReference(second.Put()), S_OK);
  EXPECT_EQ(second.Get(), weak.Get()) << "later requests share the first record";
  // The source face counts as a reference to the vector, so it goes before the counts of 2 and 1
  // are checked.
  source.Reset();

  // The count survives the move into the record: AddRef still reports it.
  EXPECT_EQ(vector->AddRef(), 2u);
  EXPECT_EQ(vector->Release(), 1u);

  abi::IInspectable* resolved = nullptr;
  ASSERT_EQ(weak->Resolve(abi::IidOf<ItemIterable>, &resolved), S_OK);
  ASSERT_NE(resolved, nullptr);
  // Resolve has to give the face for the requested interface and not the primary one, so its
  // answer is compared with that of QueryInterface.
  void* iterable = nullptr;
  ASSERT_EQ(vector->QueryInterface(abi::IidOf<ItemIterable>, &iterable), S_OK);
  EXPECT_EQ(resolved, iterable);
  // Both references must be gone before the Reset below; a remaining one would keep the vector
  // alive and the weak reference would still resolve.
  resolved->Release();
  static_cast<abi::IUnknown*>(iterable)->Release();

  vector.Reset();
  EXPECT_TRUE(Accounted()) << "a weak reference does not keep the items";
  resolved = reinterpret_cast<abi::IInspectable*>(Sentinel());
  // The weak reference outlives the vector and then answers success with a null pointer.
  EXPECT_EQ(weak->Resolve(abi::IidOf<ItemVector>, &resolved), S_OK);
  EXPECT_EQ(resolved, nullptr);
}

TEST_F(VectorTest, AnIteratorKeepsTheItemsAfterTheVectorIsGone) {
  auto vector = MakeVector({&a, &b, &c});
  auto iterator = First(vector.Get());
  vector.Reset();
  // The places are still counted once each, now through the iterator's share alone.
  EXPECT_TRUE(Accounted({&a, &b, &c}));

  // There is room for four but only three are stored, so actual bounds what may be read and
  // released.
  Item items[4] = {};
  UINT32 actual = 0;
  EXPECT_EQ(iterator->GetMany(4, items, &actual), S_OK);
  ASSERT_EQ(actual, 3u);
  EXPECT_EQ(items[0], &a);
  EXPECT_EQ(items[1], &b);
  EXPECT_EQ(items[2], &c);
  for (UINT32 i = 0; i < actual; ++i) items[i]->Release();

  // The iterator was the last holder of the items, so its release must bring them back to the
  // test's own references.
  iterator.Reset();
  EXPECT_TRUE(Accounted());
}

}  // namespace
}  // namespace quillon::collection_test
