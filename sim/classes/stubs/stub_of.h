// What a stub base is made of: the face a class object derives from for an interface, and
// the answer of a slot the simulation does not simulate. The stub bases themselves are
// generated from the ABI headers (cmake/generate_stub_bases.py, the interfaces listed in
// interfaces.txt beside this header) into the build tree.
#pragma once

#include "platform/abi/base.h"
#include "platform/types.h"

namespace quillon::sim::classes {

// The face a class object derives from for an interface: the interface itself, or the stub
// base that a specialization names.
template <class Interface>
struct StubOf {
  using type = Interface;
};

// Whether an interface's stub slots refuse a null out-parameter with E_POINTER before
// answering: an activation factory does, as the runtime's do for a class with statics only.
template <class Interface>
inline constexpr bool RefusesNullOut = false;
template <>
inline constexpr bool RefusesNullOut<abi::IActivationFactory> = true;

// A slot of Interface that is not simulated: E_NOTIMPL, its out-parameters (if any) emptied,
// as a caller that releases or frees what it was handed expects of a failed call.
template <class Interface, class... Out>
HRESULT NotSimulated(Out*... out) noexcept {
  if constexpr (RefusesNullOut<Interface>) {
    if ((false || ... || !out)) return E_POINTER;
  }
  ((out != nullptr ? void(*out = Out{}) : void()), ...);
  return E_NOTIMPL;
}

}  // namespace quillon::sim::classes
