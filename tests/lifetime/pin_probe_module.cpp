/*
 * Exports one function that creates a collection, after pinning the module if asked, and another
 * that stores the caller's object in a static holder.
 */
#include "collection/storage_item_vector.h"
#include "platform/interface_holder.h"
#include "platform/module_pin.h"
#include "tests/lifetime/pin_probe.h"

namespace {

// Torn down at unload as the library's process-wide state is.
quillon::platform::InterfaceHolder<quillon::abi::IInspectable> held;

}  // namespace

extern "C" __declspec(dllexport) HRESULT
    QuillonPinProbeHandOut(BOOL pin, quillon::abi::IVector<quillon::abi::IStorageItem*>** vector) {
  *vector = nullptr;
  // Pinning comes first, so a failed pin leaves *vector null and no collection made.
  if (pin != FALSE && !quillon::platform::PinModule()) return E_FAIL;
  return quillon::collection::CreateStorageItemVector(vector);
}

extern "C" __declspec(dllexport) void QuillonPinProbeHold(quillon::abi::IInspectable* object) { held.CopyFrom(object); }
