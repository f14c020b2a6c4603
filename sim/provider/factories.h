// The runtime classes behind the provider's DllGetActivationFactory.
#pragma once

#include <string_view>

#include "platform/abi/base.h"

namespace quillon::sim::provider {

// The activation factory of a class, with a reference for the caller; REGDB_E_CLASSNOTREG
// for a class the provider does not serve. Counts as the call "DllGetActivationFactory".
HRESULT MakeFactory(std::u16string_view className, abi::IActivationFactory** factory);

// Whether the simulated runtime classes are linked in.
bool ServesClasses();

// Back to the state at load, once every worker has finished.
void ResetClasses();

}  // namespace quillon::sim::provider
