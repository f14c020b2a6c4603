// No C++ exception crosses a vtable or a flat platform function: the body of an entry
// point that allocates runs here.
#pragma once

#include <new>

#include "platform/types.h"

namespace quillon::sim {

template <class Body>
HRESULT Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace quillon::sim
