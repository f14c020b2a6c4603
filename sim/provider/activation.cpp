// The entry points through which Wine's combase activates the simulated runtime classes.
#include <string>

#include "platform/runtime_api.h"
#include "sim/classes/classes_control.h"
#include "sim/core/faults.h"
#include "sim/core/guarded.h"
#include "sim/core/text.h"
#include "sim/provider/delivery_setting.h"

extern "C" {

HRESULT QUILLON_STDCALL DllGetActivationFactory(quillon::abi::HSTRING classId,
                                                quillon::abi::IActivationFactory** factory) {
  if (factory == nullptr) return E_POINTER;
  *factory = nullptr;
  static const bool deliveryTaken = (quillon::sim::provider::TakeDeliveryFromEnvironment(), true);
  (void)deliveryTaken;
  return quillon::sim::Guarded([&] {
    const std::u16string name = quillon::sim::TextOf(classId);
    // Counted per class, so that a test sees which classes combase asked for (the kit's
    // QUILLON_SIM_FACTORY_REQUEST, a colon and the class).
    const std::string perClass = "DllGetActivationFactory:" + quillon::sim::Utf8(name);
    if (const quillon::sim::Fault fault = quillon::sim::TakeFault(perClass)) return fault.failure;
    return quillon::sim::GetRuntimeClassFactory(name, factory);
  });
}

// Never: the faults, the journal and the recorder must outlive every object that combase
// made, so that a test can read them after the library under test has been freed.
HRESULT QUILLON_STDCALL DllCanUnloadNow() { return S_FALSE; }

}  // extern "C"
