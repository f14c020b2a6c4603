// Natively: libQuillon.so over the simulated runtime and its runtime classes, on the
// host's real files.
#include <dlfcn.h>

#include <cstdio>

#include "boundary/exports.h"
#include "host/library.h"
#include "sim/classes/classes_control.h"
#include "sim/runtime/control.h"

namespace quillon::host {

struct Library::Platform {
  // The window of the program's thread, which is a single-threaded apartment, as the UI
  // thread of a file manager is.
  HWND window = nullptr;
  void* handle = nullptr;
  ShareThisListFunction shareThisList = nullptr;
  LaunchImageViewerFunction launchImageViewer = nullptr;
  DllMainFunction dllMain = nullptr;
};

Library::Library() : platform_(std::make_unique<Platform>()) {
  // The library meets the simulated platform with every runtime class in place.
  sim::Reset();
  sim::InstallRuntimeClasses();
  Platform& p = *platform_;
  // Calls from the window's UI thread, under the thread rules the platform documents; the
  // platform calls the library back there, from the thread's message queue.
  sim::EnterApartment(sim::Apartment::SingleThreaded);
  p.window = sim::CreateThreadWindow();
  sim::SetStrictThreads(p.window);

  const char* const path = QUILLON_LIBRARY_PATH;
  p.handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (p.handle == nullptr) {
    failure_ = dlerror();
    return;
  }
  p.shareThisList = reinterpret_cast<ShareThisListFunction>(dlsym(p.handle, "ShareThisList"));
  p.launchImageViewer = reinterpret_cast<LaunchImageViewerFunction>(dlsym(p.handle, "LaunchImageViewer"));
  p.dllMain = reinterpret_cast<DllMainFunction>(dlsym(p.handle, "DllMain"));
  if (p.shareThisList == nullptr || p.launchImageViewer == nullptr || p.dllMain == nullptr) {
    failure_ = std::string(path) + " lacks ShareThisList, LaunchImageViewer or DllMain";
  } else if (p.dllMain(nullptr, DLL_PROCESS_ATTACH, nullptr) != TRUE) {
    failure_ = std::string(path) + " refused to attach";
    p.dllMain = nullptr;
  }
}

// Freed before the host ends, as FreeLibrary frees it: the detach (reserved null), then the
// unload, whose teardown releases what the library holds while the platform still lives.
// The reset then drops the platform's own references, so that nothing is left behind.
Library::~Library() {
  Platform& p = *platform_;
  if (p.dllMain != nullptr) p.dllMain(nullptr, DLL_PROCESS_DETACH, nullptr);
  if (p.handle != nullptr) dlclose(p.handle);
  sim::WaitUntilIdle();
  sim::Reset();
  sim::LeaveApartment();
}

int Library::ShareThisList(const std::u16string& pathList, const std::u16string& title,
                           const std::u16string& description) {
  return platform_->shareThisList(platform_->window, pathList.c_str(), title.c_str(), description.c_str());
}

int Library::LaunchImageViewer(const std::u16string& file, const std::optional<std::u16string>& filter) {
  return platform_->launchImageViewer(platform_->window, file.c_str(), filter ? filter->c_str() : nullptr);
}

std::string Library::WaitAndObserve(Outcome& outcome) {
  // The message loop, until the platform is idle and the queue empty.
  do {
    sim::WaitUntilIdle();
  } while (sim::PumpMessages() > 0);
  outcome.sheets = sim::Sheets();
  outcome.launches = sim::Launches();
  for (const sim::PostedMessage& posted : sim::PostedMessages()) {
    outcome.messages.push_back({reinterpret_cast<std::uintptr_t>(posted.window), posted.message,
                                static_cast<std::uintptr_t>(posted.wParam), static_cast<std::intptr_t>(posted.lParam)});
  }
  outcome.debugOutput = sim::DebugOutput();
  return {};
}

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

std::u16string WindowsFormOf(std::string_view hostPath) { return sim::WindowsPath(hostPath); }

void WriteReport(const std::string& report) { std::fwrite(report.data(), 1, report.size(), stdout); }

}  // namespace quillon::host
