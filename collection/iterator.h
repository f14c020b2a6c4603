// The runtime cursor over a vector's items that First hands out. It holds a share of the
// item store, not a reference to the vector, so it stays readable after the vector is gone.
#pragma once

#include <new>

#include "collection/item_cursor.h"
#include "platform/abi/collections.h"
#include "platform/runtime_object.h"

namespace quillon::collection {

template <class Element>
class Iterator final : public platform::RuntimeObject<abi::IIterator<Element>> {
 public:
  using Store = ItemStore<Element>;

  // A new iterator on the first element of store, with the receiver's one reference;
  // null and E_OUTOFMEMORY when it cannot be allocated.
  static HRESULT Create(Store& store, abi::IIterator<Element>** made) noexcept {
    *made = new (std::nothrow) Iterator(store);
    return *made == nullptr ? E_OUTOFMEMORY : S_OK;
  }

  HRESULT QUILLON_STDCALL get_Current(Element* current) noexcept override {
    cursor_.Current(current);
    return S_OK;
  }
  HRESULT QUILLON_STDCALL get_HasCurrent(abi::boolean* hasCurrent) noexcept override {
    *hasCurrent = cursor_.HasCurrent();
    return S_OK;
  }
  HRESULT QUILLON_STDCALL MoveNext(abi::boolean* hasCurrent) noexcept override {
    *hasCurrent = cursor_.MoveNext();
    return S_OK;
  }
  HRESULT QUILLON_STDCALL GetMany(UINT32 capacity, Element* items, UINT32* actual) noexcept override {
    *actual = cursor_.CopyRun(capacity, items);
    return S_OK;
  }

 private:
  explicit Iterator(Store& store) noexcept : cursor_(store) {}
  ~Iterator() override = default;

  ItemCursor<Store> cursor_;
};

}  // namespace quillon::collection
