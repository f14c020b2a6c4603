/*
 * Loads the DLL and resolves its exports, leaving null pointers where a step fails, so Loaded has
 * to hold before either export is called. Free drops the one reference; Unloaded then asks the
 * loader by the saved path.
 */
#include "tests/wine/library_module.h"

#include "tests/wine/modules.h"

namespace quillon::wine_tier {

std::wstring LibraryModule::Path() { return ModulePathFromEnvironment(L"QUILLON_DLL"); }

FARPROC ExportAtOrdinal(HMODULE module, WORD ordinal) { return GetProcAddress(module, MAKEINTRESOURCEA(ordinal)); }

LibraryModule::LibraryModule() {
  const std::wstring path = Path();
  if (path.empty()) return;
  module_ = LoadLibraryW(path.c_str());
  if (module_ == nullptr) return;
  // The name under which the loader knows it, to ask the loader about it after the free.
  wchar_t loaded[MAX_PATH] = {};
  // A failed name lookup returns 0 and leaves the path empty, so Unloaded stays false.
  loadedPath_.assign(loaded, GetModuleFileNameW(module_, loaded, MAX_PATH));
  launch_ = ExportAs<LaunchImageViewerFunction>(ExportAtOrdinal(module_, LaunchImageViewerOrdinal));
  share_ = ExportAs<ShareThisListFunction>(ExportAtOrdinal(module_, ShareThisListOrdinal));
}

LibraryModule::~LibraryModule() { Free(); }

bool LibraryModule::Free() {
  // Cleared before the free, so the destructor after an explicit Free finds null and releases
  // nothing twice.
  HMODULE module = module_;
  module_ = nullptr;
  launch_ = nullptr;
  share_ = nullptr;
  return module != nullptr && FreeLibrary(module) != FALSE;
}

bool LibraryModule::Unloaded() const {
  return module_ == nullptr && !loadedPath_.empty() && GetModuleHandleW(loadedPath_.c_str()) == nullptr;
}

}  // namespace quillon::wine_tier
