// A forward cursor over an item store, holding one share of it. Of the platform it needs
// only what the store needs.
//
// Every read checks the position against the store's size at the time of the read, so a
// cursor over a store that changed under it may skip or repeat elements but never reads
// outside them.
#pragma once

#include "collection/item_store.h"

namespace quillon::collection {

template <class Store>
class ItemCursor {
 public:
  using Index = typename Store::Index;

  // Takes a share of store and stands on its first element, if it has one.
  explicit ItemCursor(Store& store) noexcept : store_(StoreShare<Store>::Join(store)), hasCurrent_(store.Size() != 0) {}

  // On an element: hands it out with a reference for the receiver and notes that the
  // cursor has a current element. At the end: notes that it has none and leaves item be.
  template <class Element>
  bool Current(Element* item) noexcept {
    hasCurrent_ = store_->CopyAt(position_, item);
    return hasCurrent_;
  }

  // As last examined; the store is not looked at again.
  bool HasCurrent() const noexcept { return hasCurrent_; }

  // Steps on unless at the end; whether the cursor then stands on an element.
  bool MoveNext() noexcept {
    const Index size = store_->Size();
    if (position_ < size) ++position_;
    hasCurrent_ = position_ < size;
    return hasCurrent_;
  }

  // Sets all capacity entries to empty, then copies elements from the cursor on while it
  // has a current element, and leaves it past the last one copied. Starts from the flag,
  // not from a fresh look at the store.
  template <class Element>
  Index CopyRun(Index capacity, Element* items) noexcept {
    std::fill(items, items + capacity, Element{});
    Index copied = 0;
    bool more = hasCurrent_;
    while (more && copied < capacity) {
      if (!Current(&items[copied])) break;  // the store shrank under the cursor
      ++copied;
      more = MoveNext();
    }
    return copied;
  }

 private:
  StoreShare<Store> store_;
  Index position_ = 0;
  bool hasCurrent_;
};

}  // namespace quillon::collection
