// Natively: the shared object through the dynamic linker, with the loader's notifications
// sent by hand and a pin as the simulation records it.
#include "tests/support/library_module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "sim/classes/classes_control.h"
#include "sim/runtime/control.h"

namespace quillon::test_support {

namespace {

// The loader's own arguments: a non-null reserved argument at detach means the process ends.
int processExitMarker = 0;

template <class Function>
Function Symbol(void* handle, const char* name) {
  return reinterpret_cast<Function>(dlsym(handle, name));
}

}  // namespace

ModulePath LibraryPath() { return QUILLON_LIBRARY_PATH; }

ModulePath FreshLibraryPath() { return LibraryPath(); }

LibraryCopy::LibraryCopy() {
  static unsigned copies = 0;
  std::error_code failed;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(failed) /
                                       ("quillon-copy-" + std::to_string(getpid()) + "-" + std::to_string(++copies));
  const std::filesystem::path library(LibraryPath());
  if (failed || !std::filesystem::create_directories(folder, failed)) return;
  const std::filesystem::path copy = folder / library.filename();
  if (std::filesystem::copy_file(library, copy, failed)) path_ = copy.string();
}

LibraryCopy::~LibraryCopy() {
  if (path_.empty()) return;
  std::error_code failed;
  std::filesystem::remove_all(std::filesystem::path(path_).parent_path(), failed);
}

LibraryModule::LibraryModule(ModulePath path) : path_(std::move(path)) {
  if (dlopen(path_.c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr) {
    // Left loaded by an earlier test: its state would not start as at load.
    failure_ = path_ + " is still loaded";
    return;
  }
  handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    failure_ = dlerror();
    return;
  }
  share_ = Symbol<ShareThisListFunction>(handle_, "ShareThisList");
  launch_ = Symbol<LaunchImageViewerFunction>(handle_, "LaunchImageViewer");
  dllMain_ = Symbol<DllMainFunction>(handle_, "DllMain");
  if (share_ == nullptr || launch_ == nullptr || dllMain_ == nullptr) {
    failure_ = "an entry point is missing from " + path_;
    return;
  }
  attached_ = Notify(DLL_PROCESS_ATTACH, nullptr) == TRUE;
  if (!attached_) failure_ = "the attach notification did not return TRUE";
}

LibraryModule::~LibraryModule() {
  if (handle_ != nullptr) {
    EXPECT_TRUE(UnloadPinned()) << path_ << " stayed loaded after its unload";
  }
}

bool LibraryModule::Loaded() const { return handle_ != nullptr && attached_; }

void* LibraryModule::Find(const char* name) const { return dlsym(handle_, name); }

bool LibraryModule::Pinned() const { return sim::ModulePinned(path_); }

bool LibraryModule::InProcess() const {
  void* still = dlopen(path_.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (still == nullptr) return false;
  dlclose(still);
  return true;
}

bool LibraryModule::Unload() {
  // The loader only drops the host's reference to a pinned module.
  if (handle_ != nullptr && Pinned()) return false;
  return Detach(nullptr);
}

bool LibraryModule::UnloadPinned() {
  ForgetPinsOnceIdle();
  return Detach(nullptr);
}

bool LibraryModule::UnloadAtProcessExit() {
  ForgetPinsOnceIdle();
  return Detach(&processExitMarker);
}

void LibraryModule::ForgetPinsOnceIdle() {
  // No platform thread may still be inside the module's code when it goes.
  sim::WaitUntilIdle();
  sim::DropModulePins();
}

bool LibraryModule::Detach(LPVOID reserved) {
  if (handle_ == nullptr) return false;
  const bool detached = !attached_ || Notify(DLL_PROCESS_DETACH, reserved) == TRUE;
  dlclose(handle_);
  handle_ = nullptr;
  attached_ = false;
  // A refcount of this handle's own would keep it; a module still mapped is not unloaded.
  return detached && !InProcess();
}

}  // namespace quillon::test_support
