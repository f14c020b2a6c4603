// Loads the library as a host loads it: a fresh copy of the module, its exports, and at the
// end the unload, which must really take the module out of the process, unless the module
// pinned itself (GetModuleHandleExW): then the host's FreeLibrary leaves it loaded and runs
// nothing of its teardown. One header for both builds and one source each, as the host
// program has them. Natively (library_module_native.cpp) the shared object comes through the
// dynamic linker, and the loader's part is played by hand: the attach and detach
// notifications, and a pin as the simulation records it, which the test ends for real once
// the simulation is idle, so that the next test again starts from a freshly loaded library.
// On Windows (library_module_win32.cpp) the system loader does all of that, and the exports
// are reached by the ordinals of the module definition, as the export table fixes them.
#pragma once

#include <string>

#include "boundary/exports.h"

namespace quillon::test_support {

#if defined(_WIN32)
using ModulePath = std::wstring;

// The ordinals of the module definition (boundary/Quillon.def), which the build reads.
inline constexpr WORD LaunchImageViewerOrdinal = QUILLON_ORDINAL_LaunchImageViewer;
inline constexpr WORD ShareThisListOrdinal = QUILLON_ORDINAL_ShareThisList;

// The export at an ordinal of a loaded module, or null.
FARPROC ExportAtOrdinal(HMODULE module, WORD ordinal);
#else
using ModulePath = std::string;
#endif

// The built library under test. On Windows the DLL that QUILLON_DLL names (set by ctest), in
// the Windows form; empty when the variable is unset.
ModulePath LibraryPath();

// The library under test, to be loaded as a module no earlier test of the process has seen.
// Natively that is the library itself, since every test unloads it for good. On Windows the
// loader answers a second load of a file with the module already loaded, which a pin of an
// earlier test keeps: there it is a copy of the DLL in a folder of its own within the
// scratch folder that the Wine runner gives each program (QUILLON_SCRATCH) and removes when
// the program has ended. Without that folder, the library itself; empty when the copy fails.
ModulePath FreshLibraryPath();

// A copy of the library under test that loads as a module of its own beside the one a test
// loaded, as two copies that a host ships do: under Wine a copy from FreshLibraryPath;
// natively a copy of the shared object in a temporary folder of its own, removed with it.
class LibraryCopy {
 public:
  LibraryCopy();
  ~LibraryCopy();
  LibraryCopy(const LibraryCopy&) = delete;
  LibraryCopy& operator=(const LibraryCopy&) = delete;

  const ModulePath& Path() const { return path_; }

 private:
  ModulePath path_;
};

class LibraryModule {
 public:
  // Loads path afresh; Loaded() says whether it and its entry points were found, and
  // natively whether the attach notification returned TRUE.
  explicit LibraryModule(ModulePath path = LibraryPath());
  // Unloads what is still loaded (natively ending a pin, and expecting the module gone).
  ~LibraryModule();
  LibraryModule(const LibraryModule&) = delete;
  LibraryModule& operator=(const LibraryModule&) = delete;

  bool Loaded() const;
  // Why Loaded() is false.
  const std::string& Failure() const { return failure_; }

  int ShareThisList(HWND window, PCWSTR pathList, PCWSTR title, PCWSTR description) const {
    return share_(window, pathList, title, description);
  }
  int LaunchImageViewer(HWND window, PCWSTR filePath, PCWSTR filter) const { return launch_(window, filePath, filter); }

  // What the host's FreeLibrary does. Unless the module is pinned: the detach notification
  // with a null reserved argument, then the unload. A pinned module stays loaded, its code
  // callable, and nothing runs (no notification, no teardown). True when the module is gone
  // afterwards.
  bool Unload();
  // Whether the module is in the process, whatever the host did (a pin keeps it there).
  bool InProcess() const;

#if defined(_WIN32)
  HMODULE Handle() const { return module_; }
#else
  BOOL Notify(DWORD reason, LPVOID reserved) const { return dllMain_(nullptr, reason, reserved); }
  // Any other exported name, or null.
  void* Find(const char* name) const;
  // Whether the module pinned itself.
  bool Pinned() const;
  // Ends a module that a pin kept, as only the end of the test can: waits until the
  // simulation is idle (held operations must have been completed), forgets every pin, then
  // unloads it for real as FreeLibrary would: the detach notification, the teardown, the
  // unmap. True when it is gone. A module that is not pinned is simply unloaded.
  bool UnloadPinned();
  // What the end of the process does to a library still loaded, pinned or not: the detach
  // notification with a non-null reserved argument, then the unmap (the library has no
  // exit-time destructors: its DllMain is all that runs).
  bool UnloadAtProcessExit();
#endif

 private:
#if defined(_WIN32)
  HMODULE module_ = nullptr;
  // The name under which the loader knows the module, to ask the loader about it after the free.
  std::wstring loadedPath_;
#else
  bool Detach(LPVOID reserved);
  void ForgetPinsOnceIdle();

  void* handle_ = nullptr;
  bool attached_ = false;
  DllMainFunction dllMain_ = nullptr;
#endif
  ModulePath path_;
  std::string failure_;
  ShareThisListFunction share_ = nullptr;
  LaunchImageViewerFunction launch_ = nullptr;
};

}  // namespace quillon::test_support
