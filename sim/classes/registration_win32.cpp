// Under Wine the system's combase activates the classes through the provider DLL's
// DllGetActivationFactory, found by the registry; there is no table to fill.
#include "sim/classes/factories.h"

namespace quillon::sim::classes {

void RegisterRuntimeClasses() {}

}  // namespace quillon::sim::classes
