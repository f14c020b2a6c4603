// Installation of the simulated classes, their factories by class name, and the reset of
// their state.
#include "sim/classes/apartments.h"
#include "sim/classes/classes_control.h"
#include "sim/classes/completion_plans.h"
#include "sim/classes/data_transfer.h"
#include "sim/classes/factories.h"
#include "sim/classes/recorder.h"
#include "sim/classes/reset.h"
#include "sim/classes/thread_rules.h"
#include "sim/classes/windows.h"
#include "sim/classes/workers.h"
#include "sim/core/state.h"

namespace quillon::sim {

namespace classes {

void ResetClassesAndCore() {
  // The classes first: their reset waits for the workers, which may still take faults and
  // write to the journal.
  WaitForWorkers();
  ResetCompletionPlans();
  ResetShareSheet();
  ResetThreadRules();
  ResetRecords();
  ResetWindows();
  ResetApartments();
  ResetFaults();
  ResetJournal();
}

}  // namespace classes

void InstallRuntimeClasses() { classes::RegisterRuntimeClasses(); }

HRESULT GetRuntimeClassFactory(std::u16string_view className, abi::IActivationFactory** factory) {
  if (factory == nullptr) return E_POINTER;
  *factory = nullptr;
  if (const Fault fault = TakeFault("DllGetActivationFactory")) return fault.failure;
  for (const classes::RuntimeClass& runtimeClass : classes::RuntimeClasses) {
    if (runtimeClass.name != className) continue;
    *factory = runtimeClass.newFactory();
    return *factory != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  return REGDB_E_CLASSNOTREG;
}

}  // namespace quillon::sim
