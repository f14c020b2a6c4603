/*
 * Writes one-byte files under a temporary root and builds, in the same loop, the names and the
 * space-separated path list that refer to them on the mounted drive. Of keeps one such set per
 * entry count, and Ready prepares the simulation and mounts the set. LookUpDirectly then resolves
 * the folder and each name; it needs Ready first, since its lookups take a result only from an
 * operation that has already completed.
 */
#include "bench/share_scenario.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>

#include "bench/noted_completion.h"
#include "platform/runtime_api.h"
#include "sim/classes/classes_control.h"
#include "sim/runtime/control.h"

namespace quillon::bench {

namespace {

// Turns each byte into one UTF-16 unit, which is right only for ASCII such as the generated names.
std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Starts the lookup, attaches a handler and takes the result, which the inline completion
// has ready by then.
template <class Result, class Start>
Result LookUp(Start start) {
  abi::IAsyncOperation<Result>* operation = nullptr;
  if (abi::Failed(start(&operation)) || operation == nullptr) return nullptr;
  auto* handler = new NotedCompletion<Result>();
  operation->put_Completed(handler);
  Result result = nullptr;
  // An operation still pending is not waited for: the result stays null, as after a failed start.
  // A result that is not null carries a reference the caller must release.
  if (handler->Completed()) operation->GetResults(&result);
  handler->Release();
  operation->Release();
  return result;
}

struct String {
  explicit String(const std::u16string& text) {
    WindowsCreateString(reinterpret_cast<PCWSTR>(text.c_str()), static_cast<UINT32>(text.size()), &value);
  }
  ~String() { WindowsDeleteString(value); }
  abi::HSTRING value = nullptr;
};

}  // namespace

const ShareScenario& ShareScenario::Of(long entries) {
  static std::map<long, std::unique_ptr<ShareScenario>> made;
  // A new count inserts a null pointer, filled below; map nodes stay put, so references handed out
  // earlier remain valid.
  std::unique_ptr<ShareScenario>& scenario = made[entries];
  if (scenario == nullptr) scenario = std::make_unique<ShareScenario>(entries);
  return *scenario;
}

void ShareScenario::Ready() const {
  sim::WaitUntilIdle();
  sim::Reset();
  sim::InstallRuntimeClasses();
  sim::SetDefaultCompletion({.when = sim::Completion::Inline});
  sim::Mount(u"C:", root_.string());
}

ShareScenario::ShareScenario(long entries) {
  std::random_device random;
  root_ = std::filesystem::temp_directory_path() / ("quillon-bench-" + std::to_string(random()));
  const std::filesystem::path folder = root_ / "Pictures" / "Holiday";
  std::filesystem::create_directories(folder);
  folderPath_ = u"C:\\Pictures\\Holiday\\";
  for (long i = 0; i < entries; ++i) {
    // The offset keeps the names equally long: entry 0 is photo-100000000.jpg, entry 12
    // photo-100000012.jpg.
    const std::string name = "photo-" + std::to_string(100000000 + i) + ".jpg";
    std::ofstream(folder / name).put('x');
    names_.push_back(Widen(name));
    if (i != 0) list_ += u' ';
    list_ += folderPath_ + names_.back();
  }
}

ShareScenario::~ShareScenario() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::size_t LookUpDirectly(const ShareScenario& scenario) {
  abi::IStorageFolderStatics* folders = nullptr;
  {
    const String name(u"Windows.Storage.StorageFolder");
    if (abi::Failed(RoGetActivationFactory(name.value, abi::IidOf<abi::IStorageFolderStatics>,
                                           reinterpret_cast<void**>(&folders)))) {
      std::abort();
    }
  }
  abi::IStorageFolder* folder = nullptr;
  {
    const String path(scenario.FolderPath());
    folder = LookUp<abi::IStorageFolder*>(
        [&](abi::FolderOperation** operation) { return folders->GetFolderFromPathAsync(path.value, operation); });
  }
  std::vector<abi::IStorageItem*> items;
  // Without the folder the count is 0; a name whose lookup gives null is left out of it.
  if (folder != nullptr) {
    for (const std::u16string& name : scenario.Names()) {
      const String text(name);
      abi::IStorageItem* item = LookUp<abi::IStorageItem*>(
          [&](abi::ItemOperation** operation) { return folder->GetItemAsync(text.value, operation); });
      if (item != nullptr) items.push_back(item);
    }
    folder->Release();
  }
  folders->Release();
  const std::size_t found = items.size();
  for (abi::IStorageItem* item : items) item->Release();
  return found;
}

}  // namespace quillon::bench
