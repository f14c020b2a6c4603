// Threads in the apartments a host may give them, and the platform's two ways of handing an
// interface from one apartment to another. Apart from the tests, which declare the
// runtime's functions themselves, since the system's COM header declares some of them too.
#pragma once

#include <windows.h>

#include <functional>

namespace quillon::wine_tier {

enum class Apartment { None, SingleThreaded, MultiThreaded };

// Runs work on a new thread that first joins the apartment (or none) and leaves it after;
// returns what joining returned (S_FALSE for none).
HRESULT OnThreadIn(Apartment apartment, const std::function<void()>& work);

// Unmarshals, in the apartment of the caller, what was marshaled in another.
using Unmarshal = std::function<HRESULT(void** object)>;
// Marshals an interface of object in the caller's apartment: through a stream, or through
// the global interface table.
Unmarshal MarshalThroughAStream(void* object, const GUID& iid);
Unmarshal MarshalThroughTheGlobalInterfaceTable(void* object, const GUID& iid);

}  // namespace quillon::wine_tier
