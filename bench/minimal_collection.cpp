// The least a vector and an iterator can do through the collection interfaces, in a file of
// their own: they reach the items' AddRef and Release through the interface, as the
// library does, since neither can see the items' type here.
#include <algorithm>
#include <vector>

#include "bench/bench_items.h"
#include "tests/support/fake_object.h"

namespace quillon::bench {

namespace {

class MinimalIterator final : public test_support::FakeObject<abi::IIterator<abi::IStorageItem*>> {
 public:
  MinimalIterator(abi::IStorageItem* const* items, std::size_t count) : items_(items), count_(count) {}

  HRESULT QUILLON_STDCALL get_Current(abi::IStorageItem** current) noexcept override {
    if (position_ >= count_) return E_BOUNDS;
    *current = items_[position_];
    (*current)->AddRef();
    return S_OK;
  }
  HRESULT QUILLON_STDCALL get_HasCurrent(abi::boolean* hasCurrent) noexcept override {
    *hasCurrent = position_ < count_;
    return S_OK;
  }
  HRESULT QUILLON_STDCALL MoveNext(abi::boolean* hasCurrent) noexcept override {
    if (position_ < count_) ++position_;
    *hasCurrent = position_ < count_;
    return S_OK;
  }
  HRESULT QUILLON_STDCALL GetMany(UINT32, abi::IStorageItem**, UINT32* actual) noexcept override {
    *actual = 0;
    return E_NOTIMPL;
  }

 private:
  abi::IStorageItem* const* items_;
  std::size_t count_;
  std::size_t position_ = 0;
};

using Item = abi::IStorageItem*;

class MinimalVector final : public test_support::FakeObject<abi::IVector<Item>> {
 public:
  ~MinimalVector() override {
    for (Item item : items_) item->Release();
  }

  HRESULT QUILLON_STDCALL GetAt(UINT32 index, Item* item) noexcept override {
    if (index >= items_.size()) return E_BOUNDS;
    *item = items_[index];
    (*item)->AddRef();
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
    item->AddRef();
    items_.push_back(item);
    return S_OK;
  }
  HRESULT QUILLON_STDCALL RemoveAtEnd() noexcept override { return E_NOTIMPL; }
  HRESULT QUILLON_STDCALL Clear() noexcept override { return E_NOTIMPL; }
  HRESULT QUILLON_STDCALL GetMany(UINT32 start, UINT32 capacity, Item* items, UINT32* actual) noexcept override {
    const std::size_t count = start < items_.size() ? std::min<std::size_t>(capacity, items_.size() - start) : 0;
    for (std::size_t i = 0; i < count; ++i) {
      items[i] = items_[start + i];
      items[i]->AddRef();
    }
    *actual = static_cast<UINT32>(count);
    return S_OK;
  }
  HRESULT QUILLON_STDCALL ReplaceAll(UINT32, Item*) noexcept override { return E_NOTIMPL; }

 private:
  std::vector<Item> items_;
};

}  // namespace

abi::IIterator<abi::IStorageItem*>* NewMinimalIterator(abi::IStorageItem* const* items, std::size_t count) {
  return new MinimalIterator(items, count);
}

abi::IVector<abi::IStorageItem*>* NewMinimalVector() { return new MinimalVector(); }

}  // namespace quillon::bench
