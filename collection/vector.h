// The library's own runtime collection: an ordered, growable list of interface references
// that answers IVector and IIterable. Its items live in a store that every iterator made by
// First shares.
#pragma once

#include <new>

#include "collection/item_store.h"
#include "collection/iterator.h"
#include "platform/abi/collections.h"
#include "platform/result.h"
#include "platform/runtime_object.h"

namespace quillon::collection {

template <class Element>
class Vector final : public platform::RuntimeObject<abi::IVector<Element>, abi::IIterable<Element>> {
 public:
  using Store = ItemStore<Element>;

  // A new, empty vector with the creator's one reference; null and E_OUTOFMEMORY when the
  // vector, its store or the room for expected items cannot be allocated.
  static HRESULT Create(abi::IVector<Element>** made, UINT32 expected = 0) noexcept {
    *made = nullptr;
    Vector* vector = new (std::nothrow) Vector();
    if (vector == nullptr) return E_OUTOFMEMORY;
    if (!vector->store_ || !vector->store_->Reserve(expected)) {
      vector->Release();  // gives the marshaler back
      return E_OUTOFMEMORY;
    }
    *made = vector;
    return S_OK;
  }

  HRESULT QUILLON_STDCALL GetAt(UINT32 index, Element* item) noexcept override {
    if (store_->CopyAt(index, item)) return S_OK;
    *item = Element{};
    return E_BOUNDS;
  }
  HRESULT QUILLON_STDCALL get_Size(UINT32* size) noexcept override {
    *size = store_->Size();
    return S_OK;
  }
  // Not offered; unlike the inspectable operations it originates no error.
  HRESULT QUILLON_STDCALL GetView(abi::IVectorView<Element>**) noexcept override { return E_NOTIMPL; }
  HRESULT QUILLON_STDCALL IndexOf(Element value, UINT32* index, abi::boolean* found) noexcept override {
    *found = store_->Find(value, index);
    return S_OK;
  }
  HRESULT QUILLON_STDCALL SetAt(UINT32 index, Element item) noexcept override {
    store_->Replace(index, item);
    return S_OK;
  }
  HRESULT QUILLON_STDCALL InsertAt(UINT32 index, Element item) noexcept override {
    return ResultOf(store_->Insert(index, item));
  }
  HRESULT QUILLON_STDCALL RemoveAt(UINT32 index) noexcept override {
    store_->RemoveAt(index);
    return S_OK;
  }
  HRESULT QUILLON_STDCALL Append(Element item) noexcept override { return ResultOf(store_->Append(item)); }
  HRESULT QUILLON_STDCALL RemoveAtEnd() noexcept override {
    store_->RemoveLast();
    return S_OK;
  }
  HRESULT QUILLON_STDCALL Clear() noexcept override {
    store_->Clear();
    return S_OK;
  }
  HRESULT QUILLON_STDCALL GetMany(UINT32 startIndex, UINT32 capacity, Element* items,
                                  UINT32* actual) noexcept override {
    return ResultOf(store_->CopyRun(startIndex, capacity, items, actual));
  }
  // Clear, then Append each item in order; a failed Append clears again and is returned.
  HRESULT QUILLON_STDCALL ReplaceAll(UINT32 count, Element* items) noexcept override {
    QUILLON_RETURN_IF_FAILED(Clear());
    for (UINT32 i = 0; i < count; ++i) {
      const HRESULT appended = Append(items[i]);
      if (abi::Failed(appended)) {
        Clear();
        return appended;
      }
    }
    return S_OK;
  }

  HRESULT QUILLON_STDCALL First(abi::IIterator<Element>** first) noexcept override {
    return Iterator<Element>::Create(*store_.Get(), first);
  }

 private:
  Vector() noexcept : store_(Store::Create()) {}
  ~Vector() override = default;

  static HRESULT ResultOf(StoreResult result) noexcept {
    switch (result) {
      case StoreResult::Done:
        return S_OK;
      case StoreResult::OutOfBounds:
        return E_BOUNDS;
      case StoreResult::OutOfMemory:
        break;
    }
    return E_OUTOFMEMORY;
  }

  StoreShare<Store> store_;
};

}  // namespace quillon::collection
