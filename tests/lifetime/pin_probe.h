// The pin probe: a small module of the library's own code (its collection and its module
// pin) that hands a collection to whoever loads it, and keeps one object of the caller's in
// a process-wide holder that its unload teardown releases, so that a test sees whether the
// teardown ran.
#pragma once

#include "platform/abi/storage.h"

namespace quillon::pin_probe {

// Pins the module first when pin is set (E_FAIL when the pin fails), then hands out a new,
// empty collection with the caller's reference.
using HandOutFunction = HRESULT (*)(BOOL pin, abi::IVector<abi::IStorageItem*>** vector);
inline constexpr char HandOutName[] = "QuillonPinProbeHandOut";

// Keeps a reference to object until the module's teardown; null lets go of it at once.
using HoldFunction = void (*)(abi::IInspectable* object);
inline constexpr char HoldName[] = "QuillonPinProbeHold";

}  // namespace quillon::pin_probe
