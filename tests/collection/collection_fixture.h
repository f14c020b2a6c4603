// What the collection tests share: a few counted items, a vector made from them, and
// checks of a vector's content that also hold every item's reference count to account.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "collection/storage_item_vector.h"
#include "platform/interface_holder.h"
#include "tests/collection/counted_item.h"

#if !defined(_WIN32)
#include "tests/support/native_control.h"
#endif

namespace quillon::collection_test {

using Item = abi::IStorageItem*;
using ItemVector = abi::IVector<Item>;
using ItemIterable = abi::IIterable<Item>;
using ItemIterator = abi::IIterator<Item>;
using platform::InterfaceHolder;

// Stands in for an out variable that the operation must not touch.
inline Item Sentinel() { return reinterpret_cast<Item>(static_cast<std::uintptr_t>(0x5EB7)); }

class CollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(_WIN32)
    control::ResetRuntime();
#endif
  }

  InterfaceHolder<ItemVector> MakeVector(std::initializer_list<CountedItem*> items = {}) {
    InterfaceHolder<ItemVector> vector;
    EXPECT_EQ(collection::CreateStorageItemVector(vector.Put()), S_OK);
    for (CountedItem* item : items) EXPECT_EQ(vector->Append(item), S_OK);
    return vector;
  }

  static InterfaceHolder<ItemIterator> First(ItemVector* vector) {
    InterfaceHolder<ItemIterable> iterable;
    EXPECT_EQ(vector->QueryInterface(abi::IidOf<ItemIterable>, iterable.PutVoid()), S_OK);
    InterfaceHolder<ItemIterator> iterator;
    EXPECT_EQ(iterable->First(iterator.Put()), S_OK);
    return iterator;
  }

  // The vector holds exactly expected, in order, and each of the fixture's items has one
  // reference for the test plus one for each place it holds in the vector.
  ::testing::AssertionResult Holds(ItemVector* vector, const std::vector<CountedItem*>& expected) {
    UINT32 size = 0;
    if (vector->get_Size(&size) != S_OK) return ::testing::AssertionFailure() << "get_Size failed";
    std::vector<Item> actual(size);
    for (UINT32 i = 0; i < size; ++i) {
      if (vector->GetAt(i, &actual[i]) != S_OK) return ::testing::AssertionFailure() << "GetAt(" << i << ") failed";
      actual[i]->Release();
    }
    if (actual != std::vector<Item>(expected.begin(), expected.end())) {
      auto result = ::testing::AssertionFailure()
                    << "content differs: size " << size << ", expected " << expected.size() << ";";
      for (Item item : actual) result << ' ' << NameOf(item);
      return result;
    }
    return Accounted(expected);
  }

  // Each of the fixture's items has one reference for the test plus one for each time it
  // appears in held, and none was ever released to nothing.
  ::testing::AssertionResult Accounted(const std::vector<CountedItem*>& held = {}) {
    for (CountedItem* item : All()) {
      if (item->EverDroppedToZero()) return ::testing::AssertionFailure() << NameOf(item) << " dropped to zero";
      const auto places = static_cast<ULONG>(std::count(held.begin(), held.end(), item));
      if (item->References() != 1 + places) {
        return ::testing::AssertionFailure()
               << NameOf(item) << " has " << item->References() << " references, expected " << 1 + places;
      }
    }
    return ::testing::AssertionSuccess();
  }

  std::vector<CountedItem*> All() { return {&a, &b, &c, &d, &x, &y}; }

  const char* NameOf(Item item) {
    const char* names[] = {"A", "B", "C", "D", "X", "Y"};
    const std::vector<CountedItem*> all = All();
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (item == all[i]) return names[i];
    }
    return item == nullptr ? "null" : "?";
  }

  CountedItem a, b, c, d, x, y;
};

}  // namespace quillon::collection_test
