// No class linked in: every request answers REGDB_E_CLASSNOTREG, as Wine's combase itself
// does for a class without a provider.
#include "sim/control.h"
#include "sim/provider/control_api.h"
#include "sim/provider/factories.h"

namespace quillon::sim::provider {

HRESULT MakeFactory(std::u16string_view, abi::IActivationFactory** factory) {
  *factory = nullptr;
  if (const Fault fault = TakeFault(FactoryRequestName)) return fault.failure;
  return REGDB_E_CLASSNOTREG;
}

bool ServesClasses() { return false; }

void ResetClasses() {}

}  // namespace quillon::sim::provider
