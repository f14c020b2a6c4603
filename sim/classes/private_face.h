// Getting from an interface pointer back to the simulation's own object, for objects the
// simulation made (a foreign object answers no such face).
#pragma once

#include "platform/abi/base.h"
#include "sim/classes/reference.h"

namespace quillon::sim::classes {

// Impl names its private face in PrivateIid and answers it with its own address.
template <class Impl>
Ref<Impl> ImplementationOf(abi::IUnknown* object) noexcept {
  void* found = nullptr;
  if (object == nullptr || abi::Failed(object->QueryInterface(Impl::PrivateIid, &found)) || found == nullptr) {
    return {};
  }
  return Ref<Impl>(static_cast<Impl*>(found));
}

}  // namespace quillon::sim::classes
