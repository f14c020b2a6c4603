// Natively the classes go into the simulated runtime's activation table.
#include "sim/classes/factories.h"
#include "sim/runtime/control.h"

namespace quillon::sim::classes {

void RegisterRuntimeClasses() {
  for (const std::u16string_view name : RuntimeClassNames) {
    abi::IActivationFactory* factory = NewActivationFactory(name);
    if (factory == nullptr) continue;
    RegisterActivationFactory(name, factory);
    factory->Release();  // the table holds its own reference
  }
}

}  // namespace quillon::sim::classes
