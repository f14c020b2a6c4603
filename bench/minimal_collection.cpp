// The least a vector and its iterator can do through the collection interfaces, in a file
// of their own: they reach the items' AddRef and Release through the interface, as the
// library does, since neither can see the items' type here. Like the library's, they store
// null as it is without counting it, and the iterator comes from First, holds what keeps
// the items readable (here a reference to the vector) and reads the vector's items as they
// are at each call, so a vector changed under it is never read past its end: what any
// iterator over a changing vector must do, and no more.
#include <algorithm>
#include <vector>

#include "bench/bench_items.h"
#include "tests/support/fake_object.h"

namespace quillon::bench {

namespace {

using Item = abi::IStorageItem*;

void AddRefItem(Item item) {
  if (item != nullptr) item->AddRef();
}

void ReleaseItem(Item item) {
  if (item != nullptr) item->Release();
}

class MinimalVector final : public test_support::FakeObject<abi::IVector<Item>, abi::IIterable<Item>> {
 public:
  ~MinimalVector() override {
    for (Item item : items_) ReleaseItem(item);
  }

  const std::vector<Item>& Items() const { return items_; }

  HRESULT QUILLON_STDCALL GetAt(UINT32 index, Item* item) noexcept override {
    if (index >= items_.size()) return E_BOUNDS;
    *item = items_[index];
    AddRefItem(*item);
    return S_OK;
  }
  HRESULT QUILLON_STDCALL get_Size(UINT32* size) noexcept override {
    *size = static_cast<UINT32>(items_.size());
    return S_OK;
  }
  HRESULT QUILLON_STDCALL GetView(abi::IVectorView<Item>**) noexcept override { return E_NOTIMPL; }
  HRESULT QUILLON_STDCALL IndexOf(Item value, UINT32* index, abi::boolean* found) noexcept override {
    const auto at = std::find(items_.begin(), items_.end(), value);
    *found = at != items_.end();
    *index = static_cast<UINT32>(at - items_.begin());
    return S_OK;
  }
  HRESULT QUILLON_STDCALL SetAt(UINT32, Item) noexcept override { return E_NOTIMPL; }
  HRESULT QUILLON_STDCALL InsertAt(UINT32, Item) noexcept override { return E_NOTIMPL; }
  HRESULT QUILLON_STDCALL RemoveAt(UINT32) noexcept override { return E_NOTIMPL; }
  HRESULT QUILLON_STDCALL Append(Item item) noexcept override {
    AddRefItem(item);
    items_.push_back(item);
    return S_OK;
  }
  HRESULT QUILLON_STDCALL RemoveAtEnd() noexcept override { return E_NOTIMPL; }
  HRESULT QUILLON_STDCALL Clear() noexcept override { return E_NOTIMPL; }
  HRESULT QUILLON_STDCALL GetMany(UINT32 start, UINT32 capacity, Item* items, UINT32* actual) noexcept override {
    const std::size_t count = start < items_.size() ? std::min<std::size_t>(capacity, items_.size() - start) : 0;
    for (std::size_t i = 0; i < count; ++i) {
      items[i] = items_[start + i];
      AddRefItem(items[i]);
    }
    *actual = static_cast<UINT32>(count);
    return S_OK;
  }
  HRESULT QUILLON_STDCALL ReplaceAll(UINT32, Item*) noexcept override { return E_NOTIMPL; }

  HRESULT QUILLON_STDCALL First(abi::IIterator<Item>** first) noexcept override;

 private:
  std::vector<Item> items_;
};

class MinimalIterator final : public test_support::FakeObject<abi::IIterator<Item>> {
 public:
  explicit MinimalIterator(MinimalVector* vector) : vector_(vector) { vector_->AddRef(); }
  ~MinimalIterator() override { vector_->Release(); }

  HRESULT QUILLON_STDCALL get_Current(Item* current) noexcept override {
    const std::vector<Item>& items = vector_->Items();
    if (position_ >= items.size()) return E_BOUNDS;
    *current = items[position_];
    AddRefItem(*current);
    return S_OK;
  }
  HRESULT QUILLON_STDCALL get_HasCurrent(abi::boolean* hasCurrent) noexcept override {
    *hasCurrent = position_ < vector_->Items().size();
    return S_OK;
  }
  HRESULT QUILLON_STDCALL MoveNext(abi::boolean* hasCurrent) noexcept override {
    const std::size_t size = vector_->Items().size();
    if (position_ < size) ++position_;
    *hasCurrent = position_ < size;
    return S_OK;
  }
  HRESULT QUILLON_STDCALL GetMany(UINT32, Item*, UINT32* actual) noexcept override {
    *actual = 0;
    return E_NOTIMPL;
  }

 private:
  MinimalVector* const vector_;
  std::size_t position_ = 0;
};

HRESULT MinimalVector::First(abi::IIterator<Item>** first) noexcept {
  *first = new MinimalIterator(this);
  return S_OK;
}

}  // namespace

abi::IVector<abi::IStorageItem*>* NewMinimalVector() { return new MinimalVector(); }

}  // namespace quillon::bench
