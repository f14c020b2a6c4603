// Loads the library as the Windows loader does for a host: a fresh copy of the shared
// object, the process-attach notification, and at the end the detach notification and the
// unload, which must really take the module out of the process. A module that pinned itself
// (GetModuleHandleExW, recorded by the simulation) is treated as the loader treats it: the
// host's FreeLibrary leaves it loaded and runs nothing; the test then unloads it for real once
// the simulation is idle, so that the next test again starts from a freshly loaded library.
#pragma once

#include <string>

#include "boundary/exports.h"

namespace quillon::test_support {

// The built library under test.
const char* LibraryPath();

class LibraryModule {
 public:
  // Loads path afresh; Loaded() says whether it and its three entry points were found and
  // the attach notification returned TRUE.
  explicit LibraryModule(std::string path = LibraryPath());
  ~LibraryModule();
  LibraryModule(const LibraryModule&) = delete;
  LibraryModule& operator=(const LibraryModule&) = delete;

  bool Loaded() const { return handle_ != nullptr && attached_; }
  // Why Loaded() is false.
  const std::string& Failure() const { return failure_; }

  int ShareThisList(HWND window, PCWSTR pathList, PCWSTR title, PCWSTR description) const {
    return share_(window, pathList, title, description);
  }
  int LaunchImageViewer(HWND window, PCWSTR filePath, PCWSTR filter) const { return launch_(window, filePath, filter); }
  BOOL Notify(DWORD reason, LPVOID reserved) const { return dllMain_(nullptr, reason, reserved); }

  // Any other exported name, or null.
  void* Find(const char* name) const;

  // What FreeLibrary does. Unless the module is pinned: the detach notification with a null
  // reserved argument, then the unload. A pinned module stays loaded, its code callable, and
  // nothing runs (no notification, no teardown). True when the module is gone afterwards.
  bool Unload();
  // Whether the module pinned itself.
  bool Pinned() const;
  // Whether the module is in the process, whatever the host did (a pin keeps it there).
  bool InProcess() const;
  // Ends a module that a pin kept, as only the end of the test can: waits until the
  // simulation is idle (held operations must have been completed), forgets every pin, then
  // unloads it for real as FreeLibrary would: the detach notification, the teardown, the
  // unmap. True when it is gone. A module that is not pinned is simply unloaded.
  bool UnloadPinned();
  // What the end of the process does to a library still loaded, pinned or not: the detach
  // notification with a non-null reserved argument; the unload that follows stands for the
  // static destructors that run then.
  bool UnloadAtProcessExit();

 private:
  bool Detach(LPVOID reserved);
  void ForgetPinsOnceIdle();

  std::string path_;
  void* handle_ = nullptr;
  bool attached_ = false;
  std::string failure_;
  ShareThisListFunction share_ = nullptr;
  LaunchImageViewerFunction launch_ = nullptr;
  DllMainFunction dllMain_ = nullptr;
};

}  // namespace quillon::test_support
