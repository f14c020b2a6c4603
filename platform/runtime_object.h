// The base of the library's own runtime objects: one reference count for all faces,
// QueryInterface over the faces in a fixed order, GetIids, weak references, and the
// IMarshal face forwarded to the free-threaded marshaler, which makes the object agile.
//
// Faces in QueryInterface order: IUnknown, IInspectable and Primary give the primary face;
// then IWeakReferenceSource; then IAgileObject and IMarshal, both the marshaler face; then
// each of Extras. GetIids lists Primary, IWeakReferenceSource and Extras.
#pragma once

#include "platform/abi/base.h"
#include "platform/face_list.h"
#include "platform/interface_holder.h"
#include "platform/reference_count.h"
#include "platform/runtime_api.h"

namespace quillon::platform {

template <class Primary, class... Extras>
class RuntimeObject : public Primary, public abi::IWeakReferenceSource, public abi::IMarshal, public Extras... {
 public:
  RuntimeObject(const RuntimeObject&) = delete;
  RuntimeObject& operator=(const RuntimeObject&) = delete;

  HRESULT QUILLON_STDCALL QueryInterface(REFIID riid, void** object) noexcept override {
    if (object == nullptr) return E_POINTER;
    *object = FindFace(riid);
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG QUILLON_STDCALL AddRef() noexcept override { return count_.Increment(); }
  ULONG QUILLON_STDCALL Release() noexcept override {
    const ULONG count = count_.Decrement();
    if (count == 0) delete this;
    return count;
  }

  HRESULT QUILLON_STDCALL GetIids(ULONG* iidCount, IID** iids) noexcept override {
    *iidCount = 0;
    *iids = nullptr;
    constexpr ULONG count = 2 + sizeof...(Extras);
    auto* array = static_cast<IID*>(CoTaskMemAlloc(sizeof(IID) * count));
    if (array == nullptr) return E_OUTOFMEMORY;
    const IID listed[count] = {abi::IidOf<Primary>, abi::IidOf<abi::IWeakReferenceSource>, abi::IidOf<Extras>...};
    for (ULONG i = 0; i < count; ++i) array[i] = listed[i];
    *iidCount = count;
    *iids = array;
    return S_OK;
  }
  HRESULT QUILLON_STDCALL GetRuntimeClassName(abi::HSTRING* className) noexcept override {
    *className = nullptr;
    RoOriginateError(E_NOTIMPL, nullptr);
    return E_NOTIMPL;
  }
  HRESULT QUILLON_STDCALL GetTrustLevel(abi::TrustLevel*) noexcept override {
    RoOriginateError(E_NOTIMPL, nullptr);
    return E_NOTIMPL;
  }

  HRESULT QUILLON_STDCALL GetWeakReference(abi::IWeakReference** weakReference) noexcept override {
    return count_.GetWeakReference(Identity(), weakReference);
  }

  HRESULT QUILLON_STDCALL GetUnmarshalClass(REFIID riid, void* pv, DWORD destContext, void* pvDestContext,
                                            DWORD mshlflags, CLSID* pCid) noexcept override {
    if (!marshaler_) return E_OUTOFMEMORY;
    return marshaler_->GetUnmarshalClass(riid, pv, destContext, pvDestContext, mshlflags, pCid);
  }
  HRESULT QUILLON_STDCALL GetMarshalSizeMax(REFIID riid, void* pv, DWORD destContext, void* pvDestContext,
                                            DWORD mshlflags, DWORD* pSize) noexcept override {
    if (!marshaler_) return E_OUTOFMEMORY;
    return marshaler_->GetMarshalSizeMax(riid, pv, destContext, pvDestContext, mshlflags, pSize);
  }
  HRESULT QUILLON_STDCALL MarshalInterface(abi::IStream* stm, REFIID riid, void* pv, DWORD destContext,
                                           void* pvDestContext, DWORD mshlflags) noexcept override {
    if (!marshaler_) return E_OUTOFMEMORY;
    return marshaler_->MarshalInterface(stm, riid, pv, destContext, pvDestContext, mshlflags);
  }
  HRESULT QUILLON_STDCALL UnmarshalInterface(abi::IStream* stm, REFIID riid, void** ppv) noexcept override {
    if (!marshaler_) return E_OUTOFMEMORY;
    return marshaler_->UnmarshalInterface(stm, riid, ppv);
  }
  HRESULT QUILLON_STDCALL ReleaseMarshalData(abi::IStream* stm) noexcept override {
    if (!marshaler_) return E_OUTOFMEMORY;
    return marshaler_->ReleaseMarshalData(stm);
  }
  HRESULT QUILLON_STDCALL DisconnectObject(DWORD reserved) noexcept override {
    if (!marshaler_) return E_OUTOFMEMORY;
    return marshaler_->DisconnectObject(reserved);
  }

  bool HasMarshaler() const noexcept { return static_cast<bool>(marshaler_); }

 protected:
  // Creates the free-threaded marshaler; a failure leaves the object without one and is
  // not reported.
  RuntimeObject() noexcept {
    abi::IUnknown* created = nullptr;
    if (abi::Failed(CoCreateFreeThreadedMarshaler(nullptr, &created)) || created == nullptr) return;
    void* marshal = nullptr;
    if (abi::Succeeded(created->QueryInterface(abi::IidOf<abi::IMarshal>, &marshal))) {
      marshaler_.Attach(static_cast<abi::IMarshal*>(marshal));
    }
    created->Release();
  }

  // Runs after the derived object's members are gone; members go in reverse order, so the
  // weak-reference record is given up before the marshaler is released.
  virtual ~RuntimeObject() = default;

  abi::IInspectable* Identity() noexcept { return static_cast<Primary*>(this); }

 private:
  void* FindFace(REFIID riid) noexcept {
    using abi::IidOf;
    using abi::SameIid;
    if (SameIid(riid, IidOf<abi::IUnknown>) || SameIid(riid, IidOf<abi::IInspectable>) ||
        SameIid(riid, IidOf<Primary>)) {
      return static_cast<Primary*>(this);
    }
    if (SameIid(riid, IidOf<abi::IWeakReferenceSource>)) return static_cast<abi::IWeakReferenceSource*>(this);
    if (SameIid(riid, IidOf<abi::IAgileObject>) || SameIid(riid, IidOf<abi::IMarshal>)) {
      return static_cast<abi::IMarshal*>(this);
    }
    return FindListedFace<Extras...>(this, riid);
  }

  InterfaceHolder<abi::IMarshal> marshaler_;
  ReferenceCount count_;
};

}  // namespace quillon::platform
