// Interface identities. GCC has no __uuidof, so each interface names its IID through a
// specialization of InterfaceId; parameterized interfaces get one per instance.
#pragma once

#include "platform/types.h"

namespace quillon::abi {

template <class Interface>
struct InterfaceId;

template <class Interface>
inline constexpr const GUID& IidOf = InterfaceId<Interface>::value;

}  // namespace quillon::abi

#define QUILLON_DECLARE_IID(Interface, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7) \
  template <>                                                                      \
  struct quillon::abi::InterfaceId<Interface> {                                    \
    static constexpr GUID value{d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}};     \
  }
