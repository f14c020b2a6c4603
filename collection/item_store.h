// The items of a vector: a growable array of counted references, shared by reference
// count between the vector and every iterator over it, so that an iterator keeps the items
// readable after the vector is gone. Of the platform it needs only the counter of its
// shares: an element only needs the AddRef and Release of its traits.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "platform/counter.h"
#include "platform/types.h"

namespace quillon::collection {

// An interface pointer; null is stored as it is and never counted.
template <class Element>
struct CountedPointer {
  static void AddRef(Element element) noexcept {
    if (element != nullptr) element->AddRef();
  }
  static void Release(Element element) noexcept {
    if (element != nullptr) element->Release();
  }
};

enum class StoreResult { Done, OutOfBounds, OutOfMemory };

template <class Element, class Traits = CountedPointer<Element>>
class ItemStore {
  static_assert(std::is_trivially_copyable_v<Element>, "elements are moved as plain values");

 public:
  using Index = std::uint32_t;

  // An empty store holding one share; null when it cannot be allocated.
  static ItemStore* Create() noexcept { return new (std::nothrow) ItemStore(); }

  ItemStore(const ItemStore&) = delete;
  ItemStore& operator=(const ItemStore&) = delete;

  void Share() noexcept { shares_.Increment(); }
  // The last share destroys the store with its items.
  void Unshare() noexcept {
    if (shares_.Decrement() == 0) delete this;
  }

  Index Size() const noexcept { return size_; }

  // The element at index with a reference added for the receiver; false past the end.
  bool CopyAt(Index index, Element* item) const noexcept {
    if (index >= size_) return false;
    *item = items_[index];
    Traits::AddRef(*item);
    return true;
  }

  // The first index that holds item; false when none does.
  bool Find(Element item, Index* index) const noexcept {
    const Element* const items = items_;
    const Index size = size_;
    Index i = 0;
    // Eight elements per step: one loop test for each eight comparisons.
    for (; size - i >= 8; i += 8) {
      const Element* const block = items + i;
      if (block[0] == item || block[1] == item || block[2] == item || block[3] == item || block[4] == item ||
          block[5] == item || block[6] == item || block[7] == item) {
        break;
      }
    }
    for (; i < size; ++i) {
      if (items[i] == item) {
        *index = i;
        return true;
      }
    }
    return false;
  }

  // Puts item in the place of the element at index: the new reference is taken before the
  // old one is dropped, so storing an item over itself is harmless. Past the end nothing
  // changes and item gains no reference.
  void Replace(Index index, Element item) noexcept {
    if (index >= size_) return;
    Traits::AddRef(item);
    const Element old = items_[index];
    items_[index] = item;
    Traits::Release(old);
  }

  // index == size appends. A failure to grow leaves the store as it was.
  StoreResult Insert(Index index, Element item) noexcept {
    if (index > size_) return StoreResult::OutOfBounds;
    if (size_ == capacity_) {
      if (!GrowAround(index)) return StoreResult::OutOfMemory;
    } else {
      std::copy_backward(items_ + index, items_ + size_, items_ + size_ + 1);
    }
    Traits::AddRef(item);
    items_[index] = item;
    ++size_;
    return StoreResult::Done;
  }

  // Makes room for capacity elements, so that appends up to that size need no memory.
  // False, with the store as it was, when the array cannot be allocated.
  bool Reserve(Index capacity) noexcept {
    if (capacity <= capacity_) return true;
    if (capacity > MaxCapacity) return false;
    Element* const grown = new (std::nothrow) Element[capacity];
    if (grown == nullptr) return false;
    std::copy(items_, items_ + size_, grown);
    delete[] items_;
    items_ = grown;
    capacity_ = capacity;
    return true;
  }

  // Insert at the end, with the growth out of the common path.
  StoreResult Append(Element item) noexcept {
    if (size_ == capacity_) [[unlikely]] {
      if (!GrowAround(size_)) return StoreResult::OutOfMemory;
    }
    Traits::AddRef(item);
    items_[size_] = item;
    ++size_;
    return StoreResult::Done;
  }

  // Past the end nothing changes. The element is released after the store is consistent
  // again, in case its release calls back into the store.
  void RemoveAt(Index index) noexcept {
    if (index >= size_) return;
    const Element old = items_[index];
    std::copy(items_ + index + 1, items_ + size_, items_ + index);
    --size_;
    Traits::Release(old);
  }

  void RemoveLast() noexcept {
    if (size_ != 0) RemoveAt(size_ - 1);
  }

  // Takes the array out first, then releases what it held.
  void Clear() noexcept {
    Element* const old = items_;
    const Index count = size_;
    items_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    ReleaseAll(old, count);
  }

  // Sets all capacity entries to empty, then copies the elements from start on, each with a
  // reference for the receiver. A start past the end copies nothing and is out of bounds.
  StoreResult CopyRun(Index start, Index capacity, Element* items, Index* actual) const noexcept {
    std::fill(items, items + capacity, Element{});
    *actual = 0;
    const Index size = size_;
    if (start > size) return StoreResult::OutOfBounds;
    const Index count = std::min<Index>(capacity, size - start);
    for (Index i = 0; i < count; ++i) {
      items[i] = items_[start + i];
      Traits::AddRef(items[i]);
    }
    *actual = count;
    return StoreResult::Done;
  }

 private:
  ItemStore() noexcept = default;
  ~ItemStore() { ReleaseAll(items_, size_); }

  static void ReleaseAll(Element* items, Index count) noexcept {
    for (Index i = 0; i < count; ++i) Traits::Release(items[i]);
    delete[] items;
  }

  // The largest array that both the index type and the address space can hold.
  static constexpr std::size_t MaxCapacity = std::min<std::size_t>(Index(-1), std::size_t(-1) / sizeof(Element));

  // Moves the elements into a larger array, leaving a gap at index. The new array is
  // allocated before anything else is touched.
  // Out of line: a run of appends grows rarely, and Append stays small.
  QUILLON_NOINLINE bool GrowAround(Index index) noexcept {
    if (capacity_ >= MaxCapacity) return false;
    const std::size_t wanted = capacity_ == 0                ? 4
                               : capacity_ > MaxCapacity / 2 ? MaxCapacity
                                                             : capacity_ * std::size_t{2};
    const Index capacity = static_cast<Index>(std::min(wanted, MaxCapacity));
    Element* const grown = new (std::nothrow) Element[capacity];
    if (grown == nullptr) return false;
    std::copy(items_, items_ + index, grown);
    std::copy(items_ + index, items_ + size_, grown + index + 1);
    delete[] items_;
    items_ = grown;
    capacity_ = capacity;
    return true;
  }

  Element* items_ = nullptr;
  Index size_ = 0;
  Index capacity_ = 0;
  platform::Counter<std::uint32_t> shares_;
};

// One share of a store, given up when the holder goes.
template <class Store>
class StoreShare {
 public:
  StoreShare() noexcept = default;
  // Adopts a share that the caller owns.
  explicit StoreShare(Store* adopted) noexcept : store_(adopted) {}
  // A new share of a store that is alive in the caller's hands.
  static StoreShare Join(Store& store) noexcept {
    store.Share();
    return StoreShare(&store);
  }
  StoreShare(const StoreShare&) = delete;
  StoreShare& operator=(const StoreShare&) = delete;
  ~StoreShare() {
    if (store_ != nullptr) store_->Unshare();
  }

  Store* Get() const noexcept { return store_; }
  Store* operator->() const noexcept { return store_; }
  explicit operator bool() const noexcept { return store_ != nullptr; }

 private:
  Store* store_ = nullptr;
};

}  // namespace quillon::collection
