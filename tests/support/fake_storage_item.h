// A storage item with a fixed name, path and kind, as a share application or the
// collection's tests hand one over; every other call answers E_NOTIMPL.
#pragma once

#include <string>
#include <utility>

#include "platform/abi/storage.h"
#include "platform/runtime_api.h"
#include "tests/support/fake_object.h"

namespace quillon::test_support {

// The values given at construction are the item's whole state: the getters copy the text into new
// runtime strings, and the type question compares the kind. The calls that would start an
// operation share one helper that clears the result and fails. Reference counting comes from
// FakeObject, whose last Release deletes the item, so it belongs on the heap.
enum class ItemKind { File, Folder };

class FakeStorageItem : public FakeObject<abi::IStorageItem> {
 public:
  using Text = std::basic_string<WCHAR>;

  // The base gets no name, so its over-release failure reports "fake", not this item's name.
  explicit FakeStorageItem(Text name = {}, Text path = {}, ItemKind kind = ItemKind::File)
      : name_(std::move(name)), path_(std::move(path)), kind_(kind) {}

  // The caller owns the new string and must delete it; an empty name yields a null HSTRING with
  // S_OK.
  HRESULT QUILLON_STDCALL get_Name(abi::HSTRING* value) noexcept override {
    return WindowsCreateString(name_.data(), static_cast<UINT32>(name_.size()), value);
  }
  HRESULT QUILLON_STDCALL get_Path(abi::HSTRING* value) noexcept override {
    return WindowsCreateString(path_.data(), static_cast<UINT32>(path_.size()), value);
  }
  // Only the folder question tells the kinds apart: a file answers yes to every other type.
  HRESULT QUILLON_STDCALL IsOfType(abi::StorageItemTypes type, abi::boolean* value) noexcept override {
    *value = (type == abi::StorageItemTypesFolder) == (kind_ == ItemKind::Folder);
    // A Folder item asked about files compares false with true, so it stores false.
    return S_OK;
  }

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
  // The result is zeroed despite the failure, so a caller that ignores the HRESULT reads no
  // indeterminate value.
  HRESULT QUILLON_STDCALL get_Attributes(abi::FileAttributes* attributes) noexcept override {
    *attributes = abi::FileAttributes{};
    return E_NOTIMPL;
  }
  HRESULT QUILLON_STDCALL get_DateCreated(abi::DateTime* date) noexcept override {
    *date = abi::DateTime{};
    return E_NOTIMPL;
  }

 private:
  // Operation is deduced, so actions and typed operations share this body; operation itself must
  // not be null.
  template <class Operation>
  static HRESULT NotImplemented(Operation** operation) {
    *operation = nullptr;
    return E_NOTIMPL;
  }

  // Hides the base's private name_; Name() still returns the base's.
  const Text name_;
  const Text path_;
  const ItemKind kind_;
};

}  // namespace quillon::test_support
