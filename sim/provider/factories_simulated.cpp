// The simulated runtime classes, the same as in the native build.
#include "sim/classes/classes_control.h"
#include "sim/provider/factories.h"

namespace quillon::sim::provider {

HRESULT MakeFactory(std::u16string_view className, abi::IActivationFactory** factory) {
  return GetRuntimeClassFactory(className, factory);
}

bool ServesClasses() { return true; }

void ResetClasses() { InstallRuntimeClasses(); }

}  // namespace quillon::sim::provider
