#include "bench/bench_items.h"

#include <atomic>
#include <cstdlib>

#include "sim/classes/stubs/storage.h"

namespace quillon::bench {

namespace {

// As small as a counted storage item can be: a table pointer and a count, so that a
// hundred thousand of them take 3 MB rather than the 16 MB of the tests' fakes and the
// collection rows measure the collections rather than the machine's memory. It answers
// every call but the three of IUnknown with E_NOTIMPL (the storage slots from the
// simulation's stub base).
class CountedItem final : public sim::classes::StorageItemStub {
 public:
  HRESULT QUILLON_STDCALL QueryInterface(REFIID iid, void** object) noexcept override {
    *object = nullptr;
    if (!abi::SameIid(iid, abi::IidOf<abi::IUnknown>) && !abi::SameIid(iid, abi::IidOf<abi::IInspectable>) &&
        !abi::SameIid(iid, abi::IidOf<abi::IStorageItem>)) {
      return E_NOINTERFACE;
    }
    *object = static_cast<abi::IStorageItem*>(this);
    AddRef();
    return S_OK;
  }
  ULONG QUILLON_STDCALL AddRef() noexcept override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG QUILLON_STDCALL Release() noexcept override {
    const ULONG before = count_.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 0) std::abort();  // released more often than referenced
    if (before == 1) delete this;
    return before - 1;
  }

  HRESULT QUILLON_STDCALL GetIids(ULONG* count, IID** iids) noexcept override {
    *count = 0;
    *iids = nullptr;
    return E_NOTIMPL;
  }
  HRESULT QUILLON_STDCALL GetRuntimeClassName(abi::HSTRING* name) noexcept override {
    *name = nullptr;
    return E_NOTIMPL;
  }
  HRESULT QUILLON_STDCALL GetTrustLevel(abi::TrustLevel*) noexcept override { return E_NOTIMPL; }

 private:
  std::atomic<ULONG> count_{1};
};

}  // namespace

abi::IStorageItem* NewItem() { return new CountedItem(); }

}  // namespace quillon::bench
