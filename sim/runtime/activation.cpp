// Activation by class name from a table of factories that tests fill, and error
// origination recorded.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime_api.h"
#include "sim/core/faults.h"
#include "sim/core/guarded.h"
#include "sim/core/state_table.h"
#include "sim/core/text.h"
#include "sim/runtime/control.h"
#include "sim/runtime/state.h"

namespace quillon::sim {

namespace {

// The factories, each with the table's reference, and the errors originated.
struct ActivationTable {
  // Lookup is by exact name, case included. One reference per entry belongs to the table:
  // RegisterActivationFactory adds it, and whoever takes the entry out, by replacement or reset,
  // releases it.
  std::map<std::u16string, abi::IInspectable*, std::less<>> factories;
  std::vector<HRESULT> originated;
};

StateTable<ActivationTable>& Table() { return TableOf<ActivationTable>(); }

// The factory for a class, with a reference for the caller; null when not registered.
// Throws only for want of memory.
abi::IInspectable* FindFactory(abi::HSTRING classId) {
  const std::u16string name = TextOf(classId);
  return Table().With([&](const ActivationTable& table) -> abi::IInspectable* {
    const auto found = table.factories.find(name);
    if (found == table.factories.end()) return nullptr;
    // Taken inside the callback, while the table's own reference still keeps the factory alive;
    // afterwards a replacement or reset could already have released the last one.
    found->second->AddRef();
    return found->second;
  });
}

// Tries the bare call name first, then the name joined to the class, such as
// "RoActivateInstance:Some.Class", so a fault can be set for the call as a whole or for one class.
Fault TakeActivationFault(std::string_view call, abi::HSTRING classId) noexcept {
  if (const Fault fault = TakeFault(call)) return fault;
  try {
    return TakeFault(std::string(call) + ":" + Utf8(TextOf(classId)));
  } catch (...) {
    // Building the longer key allocates, and nothing may leave a noexcept function, so running out
    // of memory is answered as a fault of its own.
    return {E_OUTOFMEMORY, FaultMode::AtOnce};
  }
}

}  // namespace

void RegisterActivationFactory(std::u16string_view className, abi::IInspectable* factory) {
  // Added before the old entry is released, so registering the same factory again goes from 1 to 2
  // and back to 1 instead of touching zero. The factory must not be null.
  factory->AddRef();
  // For a new name operator[] creates a null entry, so the exchange gives null and there is
  // nothing to release.
  abi::IInspectable* const replaced = Table().With(
      [&](ActivationTable& table) { return std::exchange(table.factories[std::u16string(className)], factory); });
  if (replaced != nullptr) replaced->Release();
}

std::vector<HRESULT> OriginatedErrors() {
  return Table().With([](const ActivationTable& table) { return table.originated; });
}

void ResetActivation() {
  // The table is already empty when the factories are released, so code run by a last Release no
  // longer finds them there.
  const ActivationTable released = Table().Reset();
  for (const auto& entry : released.factories) entry.second->Release();
}

}  // namespace quillon::sim

extern "C" {

HRESULT QUILLON_STDCALL RoGetActivationFactory(quillon::abi::HSTRING classId, REFIID iid, void** factory) {
  if (factory == nullptr) return E_INVALIDARG;
  *factory = nullptr;
  if (const quillon::sim::Fault fault = quillon::sim::TakeActivationFault("RoGetActivationFactory", classId))
    return fault.failure;
  return quillon::sim::Guarded([&] {
    quillon::abi::IInspectable* found = quillon::sim::FindFactory(classId);
    if (found == nullptr) return REGDB_E_CLASSNOTREG;
    // On success this takes the caller's own reference, so the one from FindFactory is dropped
    // whatever the result, and a refused interface is passed on as it is.
    const HRESULT result = found->QueryInterface(iid, factory);
    found->Release();
    return result;
  });
}

HRESULT QUILLON_STDCALL RoActivateInstance(quillon::abi::HSTRING classId, quillon::abi::IInspectable** instance) {
  if (instance == nullptr) return E_INVALIDARG;
  *instance = nullptr;
  if (const quillon::sim::Fault fault = quillon::sim::TakeActivationFault("RoActivateInstance", classId))
    return fault.failure;
  quillon::abi::IInspectable* found = nullptr;
  // The lambda itself returns S_OK even for an unknown class; that case shows as found staying
  // null and gets its own error below.
  if (const HRESULT looked = quillon::sim::Guarded([&] {
        found = quillon::sim::FindFactory(classId);
        return S_OK;
      });
      quillon::abi::Failed(looked)) {
    return looked;
  }
  if (found == nullptr) return REGDB_E_CLASSNOTREG;
  void* activation = nullptr;
  HRESULT result = found->QueryInterface(quillon::abi::IidOf<quillon::abi::IActivationFactory>, &activation);
  found->Release();
  if (quillon::abi::Failed(result)) return result;
  auto* activationFactory = static_cast<quillon::abi::IActivationFactory*>(activation);
  result = activationFactory->ActivateInstance(instance);
  activationFactory->Release();
  return result;
}

BOOL QUILLON_STDCALL RoOriginateError(HRESULT error, quillon::abi::HSTRING) {
  try {
    quillon::sim::Table().With([&](quillon::sim::ActivationTable& table) { table.originated.push_back(error); });
    return TRUE;
  } catch (...) {
    return FALSE;
  }
}

}  // extern "C"
