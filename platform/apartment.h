// Which apartment the calling thread is in, as COM says. Declared here, for the one source
// that asks, rather than with the other platform functions: the system's own declaration
// names the apartment types by enumerations of its COM headers, which the library does not
// include, and a program that includes both would see two declarations of the function.
#pragma once

#include "platform/types.h"

extern "C" HRESULT QUILLON_STDCALL CoGetApartmentType(INT32* type, INT32* qualifier);

namespace quillon::platform {

// Whether the calling thread is in a single-threaded apartment (a window's UI thread is);
// false in the multithreaded apartment and on a thread COM was not started on.
inline bool InSingleThreadedApartment() noexcept {
  constexpr INT32 SingleThreaded = 0;      // APTTYPE_STA
  constexpr INT32 MainSingleThreaded = 3;  // APTTYPE_MAINSTA
  INT32 type = -1;
  INT32 qualifier = 0;
  if (abi::Failed(CoGetApartmentType(&type, &qualifier))) return false;
  return type == SingleThreaded || type == MainSingleThreaded;
}

}  // namespace quillon::platform
