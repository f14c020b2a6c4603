// Asynchronous operations to hold to the platform's contract: each source starts one that
// ends in success, and its result is an interface pointer.
#pragma once

#include <ostream>
#include <vector>

#include "platform/abi/async.h"

namespace quillon::contract {

using Operation = abi::IAsyncOperation<abi::IInspectable*>;

struct OperationSource {
  const char* name;
  // A started operation with the caller's reference, or null with the failure.
  HRESULT (*start)(Operation** operation);
};
inline void PrintTo(const OperationSource& source, std::ostream* out) { *out << source.name; }

// The simulation's folder lookup, natively over the simulated runtime and under Wine
// through Wine's combase; and under Wine, one of Wine's own operations as well.
std::vector<OperationSource> OperationSources();

}  // namespace quillon::contract
