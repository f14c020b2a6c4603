#include "bench/bench_items.h"

#include <atomic>
#include <cstdlib>

namespace quillon::bench {

namespace {

// As small as a counted storage item can be: a table pointer and a count, so that a
// hundred thousand of them take 3 MB rather than the 16 MB of the tests' fakes and the
// collection rows measure the collections rather than the machine's memory. It answers
// every call but the three of IUnknown with E_NOTIMPL.
class CountedItem final : public abi::IStorageItem {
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

  HRESULT QUILLON_STDCALL RenameAsyncOverloadDefaultOptions(abi::HSTRING,
                                                            abi::IAsyncAction** operation) noexcept override {
    return NotImplemented(operation);
  }
  HRESULT QUILLON_STDCALL RenameAsync(abi::HSTRING, abi::NameCollisionOption,
                                      abi::IAsyncAction** operation) noexcept override {
    return NotImplemented(operation);
  }
  HRESULT QUILLON_STDCALL DeleteAsyncOverloadDefaultOptions(abi::IAsyncAction** operation) noexcept override {
    return NotImplemented(operation);
  }
  HRESULT QUILLON_STDCALL DeleteAsync(abi::StorageDeleteOption, abi::IAsyncAction** operation) noexcept override {
    return NotImplemented(operation);
  }
  HRESULT QUILLON_STDCALL
  GetBasicPropertiesAsync(abi::IAsyncOperation<abi::IBasicProperties*>** operation) noexcept override {
    return NotImplemented(operation);
  }
  HRESULT QUILLON_STDCALL get_Name(abi::HSTRING* value) noexcept override { return NotImplemented(value); }
  HRESULT QUILLON_STDCALL get_Path(abi::HSTRING* value) noexcept override { return NotImplemented(value); }
  HRESULT QUILLON_STDCALL get_Attributes(abi::FileAttributes* attributes) noexcept override {
    *attributes = abi::FileAttributes{};
    return E_NOTIMPL;
  }
  HRESULT QUILLON_STDCALL get_DateCreated(abi::DateTime* date) noexcept override {
    *date = abi::DateTime{};
    return E_NOTIMPL;
  }
  HRESULT QUILLON_STDCALL IsOfType(abi::StorageItemTypes, abi::boolean* value) noexcept override {
    *value = false;
    return E_NOTIMPL;
  }

 private:
  template <class Out>
  static HRESULT NotImplemented(Out* out) {
    *out = Out{};
    return E_NOTIMPL;
  }

  std::atomic<ULONG> count_{1};
};

}  // namespace

abi::IStorageItem* NewItem() { return new CountedItem(); }

}  // namespace quillon::bench
