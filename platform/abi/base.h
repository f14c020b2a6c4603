// The base COM and Windows Runtime interfaces.
#pragma once

#include "platform/abi/iid.h"

namespace abi {

struct IUnknown {
  virtual HRESULT STDCALL QueryInterface(REFIID riid, void** object) = 0;
  virtual ULONG STDCALL AddRef() = 0;
  virtual ULONG STDCALL Release() = 0;
};

struct IInspectable : IUnknown {
  virtual HRESULT STDCALL GetIids(ULONG* iidCount, IID** iids) = 0;
  virtual HRESULT STDCALL GetRuntimeClassName(HSTRING* className) = 0;
  virtual HRESULT STDCALL GetTrustLevel(TrustLevel* level) = 0;
};

// A marker: the object may be called from any thread without a proxy.
struct IAgileObject : IUnknown {};

struct IStream;

struct IMarshal : IUnknown {
  virtual HRESULT STDCALL GetUnmarshalClass(REFIID riid, void* pv, DWORD destContext, void* pvDestContext,
                                            DWORD mshlflags, CLSID* pCid) = 0;
  virtual HRESULT STDCALL GetMarshalSizeMax(REFIID riid, void* pv, DWORD destContext, void* pvDestContext,
                                            DWORD mshlflags, DWORD* pSize) = 0;
  virtual HRESULT STDCALL MarshalInterface(IStream* stm, REFIID riid, void* pv, DWORD destContext, void* pvDestContext,
                                           DWORD mshlflags) = 0;
  virtual HRESULT STDCALL UnmarshalInterface(IStream* stm, REFIID riid, void** ppv) = 0;
  virtual HRESULT STDCALL ReleaseMarshalData(IStream* stm) = 0;
  virtual HRESULT STDCALL DisconnectObject(DWORD reserved) = 0;
};

struct IWeakReference : IUnknown {
  virtual HRESULT STDCALL Resolve(REFIID riid, IInspectable** objectReference) = 0;
};

struct IWeakReferenceSource : IUnknown {
  virtual HRESULT STDCALL GetWeakReference(IWeakReference** weakReference) = 0;
};

struct IActivationFactory : IInspectable {
  virtual HRESULT STDCALL ActivateInstance(IInspectable** instance) = 0;
};

}  // namespace abi

ABI_DECLARE_IID(abi::IUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
ABI_DECLARE_IID(abi::IInspectable, 0xAF86E2E0, 0xB12D, 0x4C6A, 0x9C, 0x5A, 0xD7, 0xAA, 0x65, 0x10, 0x1E, 0x90);
ABI_DECLARE_IID(abi::IAgileObject, 0x94EA2B94, 0xE9CC, 0x49E0, 0xC0, 0xFF, 0xEE, 0x64, 0xCA, 0x8F, 0x5B, 0x90);
ABI_DECLARE_IID(abi::IMarshal, 0x00000003, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
ABI_DECLARE_IID(abi::IWeakReference, 0x00000037, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
ABI_DECLARE_IID(abi::IWeakReferenceSource, 0x00000038, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
ABI_DECLARE_IID(abi::IActivationFactory, 0x00000035, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
