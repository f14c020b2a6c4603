/*
 * Loads the provider DLL, fills a table of its control functions and turns their text and counts
 * into C++ values. Loaded tells whether the table was filled; the calls made through it do not
 * check.
 */
#include "tests/support/wine/sim_provider.h"

#include "sim/provider_client/control_text.h"
#include "tests/support/wine/modules.h"
#include "tests/support/wine/registered_classes.h"

namespace quillon::wine_tier {

std::wstring SimProvider::Path() { return ModulePathFromEnvironment(L"QUILLON_SIM_PROVIDER"); }

SimProvider::SimProvider() {
  const std::wstring path = Path();
  if (path.empty()) return;
  module_ = LoadLibraryW(path.c_str());
  if (module_ == nullptr) return;
  // module_ stays set even when the table cannot be filled, so the destructor still gives back the
  // reference.
  loaded_ = QuillonSimFrom(module_, &sim_) != 0;
}

SimProvider::~SimProvider() {
  if (module_ != nullptr) FreeLibrary(module_);
}

bool SimProvider::Loaded() const { return loaded_; }

std::string SimProvider::Record() const { return sim::provider::ReadControlText(sim_.Record); }

std::vector<std::string> SimProvider::Journal() const {
  const std::string text = sim::provider::ReadControlText(sim_.Journal);
  std::vector<std::string> events;
  std::size_t start = 0;
  // Each newline ends an event: "a\nb\n" gives "a" and "b", with no empty event after the last.
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    events.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return events;
}

std::string SimProvider::FactoryRequestOf(const std::string& className) {
  return std::string(QUILLON_SIM_FACTORY_REQUEST ":") + className;
}

unsigned SimProvider::FactoryRequests(const std::string& className) const {
  return CallCount(FactoryRequestOf(className));
}

unsigned SimProvider::FactoryRequests() const {
  unsigned requests = 0;
  // Sums the separate counts, so a request for a class outside RegisteredClasses is not included.
  for (const char* className : RegisteredClasses) requests += FactoryRequests(className);
  return requests;
}

}  // namespace quillon::wine_tier
