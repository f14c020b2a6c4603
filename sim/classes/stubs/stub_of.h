// What a stub base is made of: the face a class object derives from for an interface, and
// the answer of a slot the simulation does not simulate.
#pragma once

#include "platform/types.h"

namespace quillon::sim::classes {

// The face a class object derives from for an interface: the interface itself, or the stub
// base that a specialization names.
template <class Interface>
struct StubOf {
  using type = Interface;
};

// A slot that is not simulated: E_NOTIMPL, its out-parameter (if any) emptied, as a caller
// that releases or frees what it was handed expects of a failed call.
inline HRESULT NotSimulated() noexcept { return E_NOTIMPL; }
template <class Out>
HRESULT NotSimulated(Out* out) noexcept {
  if (out != nullptr) *out = Out{};
  return E_NOTIMPL;
}

}  // namespace quillon::sim::classes
