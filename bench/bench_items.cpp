#include "bench/bench_items.h"

#include "tests/support/fake_storage_item.h"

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

}  // namespace

abi::IStorageItem* NewItem() { return new test_support::FakeStorageItem(); }

abi::IIterator<abi::IStorageItem*>* NewMinimalIterator(abi::IStorageItem* const* items, std::size_t count) {
  return new MinimalIterator(items, count);
}

}  // namespace quillon::bench
