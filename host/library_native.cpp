#include <dlfcn.h>

#include "host/library.h"

namespace host {

namespace {
// A non-null reserved argument at detach: the process is ending.
int processExit = 0;
}  // namespace

Library::Library(const std::string& path) {
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    failure_ = dlerror();
    return;
  }
  ShareThisList = reinterpret_cast<ShareThisListFunction>(dlsym(handle_, "ShareThisList"));
  LaunchImageViewer = reinterpret_cast<LaunchImageViewerFunction>(dlsym(handle_, "LaunchImageViewer"));
  dllMain_ = reinterpret_cast<DllMainFunction>(dlsym(handle_, "DllMain"));
  if (ShareThisList == nullptr || LaunchImageViewer == nullptr || dllMain_ == nullptr) {
    failure_ = path + " lacks ShareThisList, LaunchImageViewer or DllMain";
  } else if (dllMain_(nullptr, DLL_PROCESS_ATTACH, nullptr) != TRUE) {
    failure_ = path + " refused to attach";
    dllMain_ = nullptr;
  }
}

// A file manager does not free the library before it exits; the module stays mapped and
// its static destructors run after this, as at the end of a Windows process.
Library::~Library() {
  if (dllMain_ != nullptr) dllMain_(nullptr, DLL_PROCESS_DETACH, &processExit);
}

}  // namespace host
