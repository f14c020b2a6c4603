// Quillon.dll loaded afresh for one test and freed at its end, so that its process-wide
// state starts as at load and its unload teardown runs for real. The two exports are
// reached by ordinal, as the export table fixes them.
#pragma once

#include <windows.h>

#include <string>

#include "boundary/exports.h"

namespace quillon::wine_tier {

// The ordinals of the module definition (boundary/Quillon.def), which the build reads.
inline constexpr WORD LaunchImageViewerOrdinal = QUILLON_ORDINAL_LaunchImageViewer;
inline constexpr WORD ShareThisListOrdinal = QUILLON_ORDINAL_ShareThisList;

class LibraryModule {
 public:
  // The DLL the build made (QUILLON_DLL, set by ctest).
  static std::wstring Path();

  LibraryModule();
  LibraryModule(const LibraryModule&) = delete;
  LibraryModule& operator=(const LibraryModule&) = delete;
  ~LibraryModule();

  bool Loaded() const { return launch_ != nullptr && share_ != nullptr; }
  HMODULE Handle() const { return module_; }

  int LaunchImageViewer(HWND window, const wchar_t* path, const wchar_t* filter) const {
    return launch_(window, path, filter);
  }
  int ShareThisList(HWND window, const wchar_t* pathList, const wchar_t* title, const wchar_t* description) const {
    return share_(window, pathList, title, description);
  }

  // Frees the module now rather than at the end of the test; FreeLibrary's result.
  bool Free();
  // After Free: whether the module really left the process. One that pinned itself stays
  // until the process ends, and its unload teardown has not run.
  bool Unloaded() const;

 private:
  std::wstring loadedPath_;
  HMODULE module_ = nullptr;
  LaunchImageViewerFunction launch_ = nullptr;
  ShareThisListFunction share_ = nullptr;
};

// The export at an ordinal of a loaded module, or null.
FARPROC ExportAtOrdinal(HMODULE module, WORD ordinal);

}  // namespace quillon::wine_tier
