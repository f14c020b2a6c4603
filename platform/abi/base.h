// The base COM and Windows Runtime interfaces.
#pragma once

#include "platform/abi/iid.h"

namespace quillon::abi {

// These declarations are a binary contract: calls go by position in the virtual table, so methods
// here and in the derived interfaces must not be reordered, removed or given other signatures. The
// three below take slots 0 to 2.
struct IUnknown {
  // On success the returned pointer carries a reference that the caller must release. riid has to
  // match the pointer type behind object, because void** hides a mismatch from the compiler.
  virtual HRESULT QUILLON_STDCALL QueryInterface(REFIID riid, void** object) noexcept = 0;
  virtual ULONG QUILLON_STDCALL AddRef() noexcept = 0;
  // The returned count is fit for diagnostics, not for decisions, since other threads may change
  // it at once.
  virtual ULONG QUILLON_STDCALL Release() noexcept = 0;
};

// Adds slots 3 to 5, so an interface derived from it has its first own method in slot 6, while one
// derived directly from IUnknown starts at slot 3.
struct IInspectable : IUnknown {
  // The array is allocated for the caller, who frees it with CoTaskMemFree.
  virtual HRESULT QUILLON_STDCALL GetIids(ULONG* iidCount, IID** iids) noexcept = 0;
  // The caller owns the returned string and has to delete it.
  virtual HRESULT QUILLON_STDCALL GetRuntimeClassName(HSTRING* className) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL GetTrustLevel(TrustLevel* level) noexcept = 0;
};

// A marker: the object may be called from any thread without a proxy.
struct IAgileObject : IUnknown {};

struct IStream;

// A classic COM interface, so its methods start at slot 3. An object that answers for it decides
// itself how its pointers cross apartments.
struct IMarshal : IUnknown {
  virtual HRESULT QUILLON_STDCALL GetUnmarshalClass(REFIID riid, void* pv, DWORD destContext, void* pvDestContext,
                                                    DWORD mshlflags, CLSID* pCid) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL GetMarshalSizeMax(REFIID riid, void* pv, DWORD destContext, void* pvDestContext,
                                                    DWORD mshlflags, DWORD* pSize) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL MarshalInterface(IStream* stm, REFIID riid, void* pv, DWORD destContext,
                                                   void* pvDestContext, DWORD mshlflags) noexcept = 0;
  // Unlike the calls above, this one hands back an interface pointer, with a reference for the
  // caller.
  virtual HRESULT QUILLON_STDCALL UnmarshalInterface(IStream* stm, REFIID riid, void** ppv) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL ReleaseMarshalData(IStream* stm) noexcept = 0;
  virtual HRESULT QUILLON_STDCALL DisconnectObject(DWORD reserved) noexcept = 0;
};

struct IWeakReference : IUnknown {
  // An object that has already gone is no error: the call succeeds and sets objectReference to
  // null, so both the HRESULT and the pointer need a check.
  virtual HRESULT QUILLON_STDCALL Resolve(REFIID riid, IInspectable** objectReference) noexcept = 0;
};

struct IWeakReferenceSource : IUnknown {
  // The weak reference is itself a counted object; holding it does not keep its source alive.
  virtual HRESULT QUILLON_STDCALL GetWeakReference(IWeakReference** weakReference) noexcept = 0;
};

struct IActivationFactory : IInspectable {
  // Creates an object by its default constructor and returns it as IInspectable; a specific
  // interface then takes a QueryInterface.
  virtual HRESULT QUILLON_STDCALL ActivateInstance(IInspectable** instance) noexcept = 0;
};

}  // namespace quillon::abi

// The declarations stand outside the namespace because the macro specializes
// quillon::abi::InterfaceId by its qualified name. A wrong digit still compiles and shows up as a
// failed or mistaken QueryInterface at run time.
QUILLON_DECLARE_IID(quillon::abi::IUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
QUILLON_DECLARE_IID(quillon::abi::IInspectable, 0xAF86E2E0, 0xB12D, 0x4C6A, 0x9C, 0x5A, 0xD7, 0xAA, 0x65, 0x10, 0x1E,
                    0x90);
QUILLON_DECLARE_IID(quillon::abi::IAgileObject, 0x94EA2B94, 0xE9CC, 0x49E0, 0xC0, 0xFF, 0xEE, 0x64, 0xCA, 0x8F, 0x5B,
                    0x90);
QUILLON_DECLARE_IID(quillon::abi::IMarshal, 0x00000003, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
QUILLON_DECLARE_IID(quillon::abi::IWeakReference, 0x00000037, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                    0x46);
QUILLON_DECLARE_IID(quillon::abi::IWeakReferenceSource, 0x00000038, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
                    0x00, 0x46);
QUILLON_DECLARE_IID(quillon::abi::IActivationFactory, 0x00000035, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00,
                    0x00, 0x46);
