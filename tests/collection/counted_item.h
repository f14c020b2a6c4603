// A storage item that only counts its references, so tests can see every AddRef and
// Release the collection makes. The test owns the object; its count starts at 1, the
// test's own reference.
#pragma once

#include <atomic>

#include "platform/abi/storage.h"

namespace collection_test {

class CountedItem final : public abi::IStorageItem {
 public:
  CountedItem() = default;
  CountedItem(const CountedItem&) = delete;
  CountedItem& operator=(const CountedItem&) = delete;

  ULONG References() const { return count_.load(std::memory_order_acquire); }
  // Whether the count ever reached zero: the object would have been destroyed there.
  bool EverDroppedToZero() const { return droppedToZero_.load(std::memory_order_acquire); }

  HRESULT STDCALL QueryInterface(REFIID riid, void** object) override {
    *object = nullptr;
    if (!abi::SameIid(riid, abi::IidOf<abi::IUnknown>) && !abi::SameIid(riid, abi::IidOf<abi::IInspectable>) &&
        !abi::SameIid(riid, abi::IidOf<abi::IStorageItem>)) {
      return E_NOINTERFACE;
    }
    *object = static_cast<abi::IStorageItem*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDCALL AddRef() override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  // The object is never freed: a count below zero wraps to a huge value that every count
  // check reports.
  ULONG STDCALL Release() override {
    const ULONG count = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) droppedToZero_.store(true, std::memory_order_release);
    return count;
  }

  HRESULT STDCALL GetIids(ULONG*, IID**) override { return E_NOTIMPL; }
  HRESULT STDCALL GetRuntimeClassName(abi::HSTRING*) override { return E_NOTIMPL; }
  HRESULT STDCALL GetTrustLevel(abi::TrustLevel*) override { return E_NOTIMPL; }
  HRESULT STDCALL RenameAsyncOverloadDefaultOptions(abi::HSTRING, abi::IAsyncAction**) override { return E_NOTIMPL; }
  HRESULT STDCALL RenameAsync(abi::HSTRING, abi::NameCollisionOption, abi::IAsyncAction**) override {
    return E_NOTIMPL;
  }
  HRESULT STDCALL DeleteAsyncOverloadDefaultOptions(abi::IAsyncAction**) override { return E_NOTIMPL; }
  HRESULT STDCALL DeleteAsync(abi::StorageDeleteOption, abi::IAsyncAction**) override { return E_NOTIMPL; }
  HRESULT STDCALL GetBasicPropertiesAsync(abi::IAsyncOperation<abi::IBasicProperties*>**) override { return E_NOTIMPL; }
  HRESULT STDCALL get_Name(abi::HSTRING*) override { return E_NOTIMPL; }
  HRESULT STDCALL get_Path(abi::HSTRING*) override { return E_NOTIMPL; }
  HRESULT STDCALL get_Attributes(abi::FileAttributes*) override { return E_NOTIMPL; }
  HRESULT STDCALL get_DateCreated(abi::DateTime*) override { return E_NOTIMPL; }
  HRESULT STDCALL IsOfType(abi::StorageItemTypes, abi::boolean*) override { return E_NOTIMPL; }

 private:
  std::atomic<ULONG> count_{1};
  std::atomic<bool> droppedToZero_{false};
};

}  // namespace collection_test
