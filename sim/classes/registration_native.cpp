// Natively the classes go into the simulated runtime's activation table.
#include "sim/classes/factories.h"
#include "sim/runtime/control.h"

namespace quillon::sim::classes {

void RegisterRuntimeClasses() {
  for (const RuntimeClass& runtimeClass : RuntimeClasses) {
    abi::IActivationFactory* factory = runtimeClass.newFactory();
    if (factory == nullptr) continue;
    RegisterActivationFactory(runtimeClass.name, factory);
    factory->Release();  // the table holds its own reference
  }
}

}  // namespace quillon::sim::classes
