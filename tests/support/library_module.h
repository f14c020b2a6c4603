// Loads the library as the Windows loader does for a host: a fresh copy of the shared
// object, the process-attach notification, and at the end the detach notification and the
// unload, which must really take the module out of the process.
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

  // What FreeLibrary does: the detach notification with a null reserved argument, then the
  // unload. True when the module is gone from the process afterwards.
  bool Unload() { return Detach(nullptr); }
  // What the end of the process does to a library still loaded: the detach notification
  // with a non-null reserved argument; the unload that follows stands for the static
  // destructors that run then.
  bool UnloadAtProcessExit();

 private:
  bool Detach(LPVOID reserved);

  std::string path_;
  void* handle_ = nullptr;
  bool attached_ = false;
  std::string failure_;
  ShareThisListFunction share_ = nullptr;
  LaunchImageViewerFunction launch_ = nullptr;
  DllMainFunction dllMain_ = nullptr;
};

}  // namespace quillon::test_support
