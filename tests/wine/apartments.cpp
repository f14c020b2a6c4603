/*
 * Runs work on a fresh thread in a chosen COM apartment, and carries an interface pointer from one
 * apartment to another. Each marshaling function does its half at once on the calling thread and
 * returns a closure for the receiving thread, which also reports any marshaling failure.
 */
#include "tests/wine/apartments.h"

#include <objbase.h>

#include <thread>

namespace quillon::wine_tier {

HRESULT OnThreadIn(Apartment apartment, const std::function<void()>& work) {
  HRESULT joined = S_FALSE;
  std::thread thread([&] {
    if (apartment == Apartment::SingleThreaded) joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (apartment == Apartment::MultiThreaded) joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // After a failed join, work never runs and there is no initialisation to balance; only the
    // returned HRESULT tells the caller.
    if (FAILED(joined)) return;
    work();
    if (apartment != Apartment::None) CoUninitialize();
  });
  thread.join();
  return joined;
}

Unmarshal MarshalThroughAStream(void* object, const GUID& iid) {
  IStream* stream = nullptr;
  const HRESULT marshaled = CoMarshalInterThreadInterfaceInStream(iid, static_cast<IUnknown*>(object), &stream);
  // Call the result exactly once: unmarshaling releases the stream the closure holds as a raw
  // pointer.
  return [marshaled, stream, iid](void** out) {
    *out = nullptr;
    if (FAILED(marshaled)) return marshaled;
    return CoGetInterfaceAndReleaseStream(stream, iid, out);
  };
}

Unmarshal MarshalThroughTheGlobalInterfaceTable(void* object, const GUID& iid) {
  IGlobalInterfaceTable* table = nullptr;
  HRESULT registered = CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IGlobalInterfaceTable, reinterpret_cast<void**>(&table));
  DWORD cookie = 0;
  if (SUCCEEDED(registered))
    registered = table->RegisterInterfaceInGlobal(static_cast<IUnknown*>(object), iid, &cookie);
  return [registered, table, cookie, iid](void** out) {
    *out = nullptr;
    HRESULT got = registered;
    if (SUCCEEDED(registered)) {
      got = table->GetInterfaceFromGlobal(cookie, iid, out);
      // Revoked even when the lookup failed, so the table's reference to the object goes; the
      // cookie therefore serves one call.
      table->RevokeInterfaceFromGlobal(cookie);
    }
    if (table != nullptr) table->Release();
    return got;
  };
}

}  // namespace quillon::wine_tier
