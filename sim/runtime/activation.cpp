// Activation by class name from a table of factories that tests fill, and error
// origination recorded.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime_api.h"
#include "sim/control.h"
#include "sim/runtime/state.h"

namespace sim {

namespace {

struct ActivationTable {
  std::mutex lock;
  std::map<std::u16string, abi::IInspectable*, std::less<>> factories;
  std::vector<HRESULT> originated;
};

ActivationTable& Table() {
  static ActivationTable table;
  return table;
}

// The factory for a class, with a reference for the caller; null when not registered.
abi::IInspectable* FindFactory(abi::HSTRING classId) {
  ActivationTable& table = Table();
  std::lock_guard guard(table.lock);
  const auto found = table.factories.find(TextOf(classId));
  if (found == table.factories.end()) return nullptr;
  found->second->AddRef();
  return found->second;
}

Fault TakeActivationFault(std::string_view call, abi::HSTRING classId) {
  if (const Fault fault = TakeFault(call)) return fault;
  return TakeFault(std::string(call) + ":" + Utf8(TextOf(classId)));
}

}  // namespace

void RegisterActivationFactory(std::u16string_view className, abi::IInspectable* factory) {
  factory->AddRef();
  abi::IInspectable* replaced = nullptr;
  {
    ActivationTable& table = Table();
    std::lock_guard guard(table.lock);
    abi::IInspectable*& slot = table.factories[std::u16string(className)];
    replaced = slot;
    slot = factory;
  }
  if (replaced != nullptr) replaced->Release();
}

std::vector<HRESULT> OriginatedErrors() {
  ActivationTable& table = Table();
  std::lock_guard guard(table.lock);
  return table.originated;
}

void ResetActivation() {
  std::map<std::u16string, abi::IInspectable*, std::less<>> released;
  {
    ActivationTable& table = Table();
    std::lock_guard guard(table.lock);
    released.swap(table.factories);
  }
  for (auto& entry : released) entry.second->Release();
}

void ResetErrors() {
  ActivationTable& table = Table();
  std::lock_guard guard(table.lock);
  table.originated.clear();
}

}  // namespace sim

extern "C" {

HRESULT STDCALL RoGetActivationFactory(abi::HSTRING classId, REFIID iid, void** factory) {
  if (factory == nullptr) return E_INVALIDARG;
  *factory = nullptr;
  if (const sim::Fault fault = sim::TakeActivationFault("RoGetActivationFactory", classId)) return fault.failure;
  abi::IInspectable* found = sim::FindFactory(classId);
  if (found == nullptr) return REGDB_E_CLASSNOTREG;
  const HRESULT result = found->QueryInterface(iid, factory);
  found->Release();
  return result;
}

HRESULT STDCALL RoActivateInstance(abi::HSTRING classId, abi::IInspectable** instance) {
  if (instance == nullptr) return E_INVALIDARG;
  *instance = nullptr;
  if (const sim::Fault fault = sim::TakeActivationFault("RoActivateInstance", classId)) return fault.failure;
  abi::IInspectable* found = sim::FindFactory(classId);
  if (found == nullptr) return REGDB_E_CLASSNOTREG;
  void* activation = nullptr;
  HRESULT result = found->QueryInterface(abi::IidOf<abi::IActivationFactory>, &activation);
  found->Release();
  if (abi::Failed(result)) return result;
  auto* activationFactory = static_cast<abi::IActivationFactory*>(activation);
  result = activationFactory->ActivateInstance(instance);
  activationFactory->Release();
  return result;
}

BOOL STDCALL RoOriginateError(HRESULT error, abi::HSTRING) {
  sim::ActivationTable& table = sim::Table();
  std::lock_guard guard(table.lock);
  table.originated.push_back(error);
  return TRUE;
}

}  // extern "C"
