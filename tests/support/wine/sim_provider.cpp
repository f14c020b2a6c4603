#include "tests/support/wine/sim_provider.h"

#include "sim/provider_client/control_text.h"
#include "tests/support/wine/modules.h"
#include "tests/support/wine/registered_classes.h"

namespace quillon::wine_tier {

namespace {

template <class Function>
void Bind(HMODULE module, const char* name, Function& function) {
  function = ExportAs<Function>(GetProcAddress(module, name));
}

}  // namespace

std::wstring SimProvider::Path() { return ModulePathFromEnvironment(L"QUILLON_SIM_PROVIDER"); }

SimProvider::SimProvider() {
  const std::wstring path = Path();
  if (path.empty()) return;
  module_ = LoadLibraryW(path.c_str());
  if (module_ == nullptr) return;
  Bind(module_, sim::provider::ResetName, reset_);
  Bind(module_, sim::provider::FailCallName, failCall_);
  Bind(module_, sim::provider::CallCountName, callCount_);
  Bind(module_, sim::provider::JournalName, journal_);
  Bind(module_, sim::provider::ServesClassesName, servesClasses_);
  Bind(module_, sim::provider::WaitUntilIdleName, waitUntilIdle_);
  Bind(module_, sim::provider::SetDefaultCompletionName, setDefaultCompletion_);
  Bind(module_, sim::provider::PlanCompletionName, planCompletion_);
  Bind(module_, sim::provider::CompleteAllHeldName, completeAllHeld_);
  Bind(module_, sim::provider::SetShareSheetModeName, setShareSheetMode_);
  Bind(module_, sim::provider::KeepSharedItemsName, keepSharedItems_);
  Bind(module_, sim::provider::TakeSharedItemsName, takeSharedItems_);
  Bind(module_, sim::provider::EditSharedItemsName, editSharedItems_);
  Bind(module_, sim::provider::SetStrictThreadsName, setStrictThreads_);
  Bind(module_, sim::provider::SetDeliveryName, setDelivery_);
  Bind(module_, sim::provider::LiveObjectsName, liveObjects_);
  Bind(module_, sim::provider::RecordName, record_);
}

SimProvider::~SimProvider() {
  if (module_ != nullptr) FreeLibrary(module_);
}

bool SimProvider::Loaded() const {
  return reset_ != nullptr && failCall_ != nullptr && callCount_ != nullptr && journal_ != nullptr &&
         servesClasses_ != nullptr && waitUntilIdle_ != nullptr && setDefaultCompletion_ != nullptr &&
         planCompletion_ != nullptr && completeAllHeld_ != nullptr && setShareSheetMode_ != nullptr &&
         keepSharedItems_ != nullptr && takeSharedItems_ != nullptr && editSharedItems_ != nullptr &&
         setStrictThreads_ != nullptr && setDelivery_ != nullptr && liveObjects_ != nullptr && record_ != nullptr;
}

std::string SimProvider::Record() const { return sim::provider::ReadControlText(record_); }

std::vector<std::string> SimProvider::Journal() const {
  const std::string text = sim::provider::ReadControlText(journal_);
  std::vector<std::string> events;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    events.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return events;
}

std::string SimProvider::FactoryRequestOf(const std::string& className) {
  return std::string(sim::provider::FactoryRequestName) + ":" + className;
}

unsigned SimProvider::FactoryRequests(const std::string& className) const {
  return CallCount(FactoryRequestOf(className));
}

unsigned SimProvider::FactoryRequests() const {
  unsigned requests = 0;
  for (const char* className : RegisteredClasses) requests += FactoryRequests(className);
  return requests;
}

}  // namespace quillon::wine_tier
