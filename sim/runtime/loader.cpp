// The loader's module pin, and the thread notifications a module declines. A pinned module stays loaded through every
// FreeLibrary until the process ends; natively the test loader reads the pins, and drops them once the simulation is
// idle so that the next test loads the library afresh.
#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime_api.h"
#include "sim/core/faults.h"
#include "sim/core/state_table.h"
#include "sim/runtime/control.h"

namespace quillon::sim {

namespace {

struct PinRecord {
  std::vector<std::string> modules;
};

StateTable<PinRecord>& Pins() { return TableOf<PinRecord>(); }

}  // namespace

bool ModulePinned(std::string_view modulePath) {
  return Pins().With([&](const PinRecord& pins) {
    return std::find(pins.modules.begin(), pins.modules.end(), modulePath) != pins.modules.end();
  });
}

void DropModulePins() { Pins().Reset(); }

}  // namespace quillon::sim

extern "C" {

// Only the form the library uses: a pin of the module that holds an address.
BOOL QUILLON_STDCALL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module) {
  if (module != nullptr) *module = nullptr;
  if (quillon::sim::TakeFault("GetModuleHandleExW")) return FALSE;
  constexpr DWORD supported = GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS;
  Dl_info info{};
  if (flags != supported || module == nullptr || dladdr(moduleName, &info) == 0 || info.dli_fname == nullptr) {
    return FALSE;
  }
  try {
    quillon::sim::Pins().With([&](quillon::sim::PinRecord& pins) {
      if (std::find(pins.modules.begin(), pins.modules.end(), info.dli_fname) == pins.modules.end()) {
        pins.modules.emplace_back(info.dli_fname);
      }
    });
  } catch (...) {
    return FALSE;
  }
  *module = static_cast<HMODULE>(info.dli_fbase);
  return TRUE;
}

// The test loader sends no thread notifications, so there is nothing to turn off.
BOOL QUILLON_STDCALL DisableThreadLibraryCalls(HMODULE) { return TRUE; }

}  // extern "C"
