// On Windows: the DLL through the system loader, which sends the notifications and honours
// a pin itself; the exports by ordinal.
#include "tests/support/library_module.h"

#include "tests/support/wine/modules.h"

namespace quillon::test_support {

using wine_tier::ExportAs;

ModulePath LibraryPath() { return wine_tier::ModulePathFromEnvironment(L"QUILLON_DLL"); }

ModulePath FreshLibraryPath() {
  const ModulePath library = LibraryPath();
  const std::wstring scratch = wine_tier::ModulePathFromEnvironment(L"QUILLON_SCRATCH");
  if (library.empty() || scratch.empty()) return library;
  // Under its own file name, as a host loads it: a folder for each copy.
  static unsigned copies = 0;
  const std::wstring folder = scratch + L"\\module-" + std::to_wstring(++copies);
  const std::size_t name = library.find_last_of(L"\\/");
  const std::wstring copy = folder + L"\\" + library.substr(name == std::wstring::npos ? 0 : name + 1);
  if (CreateDirectoryW(folder.c_str(), nullptr) == FALSE || CopyFileW(library.c_str(), copy.c_str(), TRUE) == FALSE) {
    return {};
  }
  return copy;
}

LibraryCopy::LibraryCopy() : path_(FreshLibraryPath()) {}
// The copy's folder goes with the scratch folder, when the program has ended.
LibraryCopy::~LibraryCopy() = default;

FARPROC ExportAtOrdinal(HMODULE module, WORD ordinal) { return GetProcAddress(module, MAKEINTRESOURCEA(ordinal)); }

LibraryModule::LibraryModule(ModulePath path) : path_(std::move(path)) {
  if (path_.empty()) {
    failure_ = "no library named (QUILLON_DLL), or no copy of it made";
    return;
  }
  module_ = LoadLibraryW(path_.c_str());
  if (module_ == nullptr) {
    failure_ = "LoadLibraryW failed with error " + std::to_string(GetLastError());
    return;
  }
  wchar_t loaded[MAX_PATH] = {};
  loadedPath_.assign(loaded, GetModuleFileNameW(module_, loaded, MAX_PATH));
  launch_ = ExportAs<LaunchImageViewerFunction>(ExportAtOrdinal(module_, LaunchImageViewerOrdinal));
  share_ = ExportAs<ShareThisListFunction>(ExportAtOrdinal(module_, ShareThisListOrdinal));
  if (launch_ == nullptr || share_ == nullptr) failure_ = "an export is missing at its ordinal";
}

// A module that pinned itself stays until the process ends.
LibraryModule::~LibraryModule() { Unload(); }

bool LibraryModule::Loaded() const { return module_ != nullptr && launch_ != nullptr && share_ != nullptr; }

bool LibraryModule::Unload() {
  HMODULE module = module_;
  module_ = nullptr;
  launch_ = nullptr;
  share_ = nullptr;
  return module != nullptr && FreeLibrary(module) != FALSE && !InProcess();
}

bool LibraryModule::InProcess() const {
  return !loadedPath_.empty() && GetModuleHandleW(loadedPath_.c_str()) != nullptr;
}

}  // namespace quillon::test_support
