// On Windows: Quillon.dll beside the program, over the real Windows Runtime, whose
// runtime classes come from the simulated provider DLL that the registry names. The
// provider's control API tells when the platform is idle and what it received.
#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "boundary/exports.h"
#include "host/library.h"
#include "kit/quillon_sim.h"
#include "sim/core/text.h"
#include "sim/provider_client/control_text.h"
#include "sim/provider_client/debug_output_capture.h"
#include "sim/provider_client/record_reader.h"

namespace quillon::host {

namespace {

constexpr const wchar_t* LibraryFileName = L"Quillon.dll";
constexpr const wchar_t* WindowClassName = L"QuillonHostWindow";
// combase activates every class of the library from the DLL registered here; the host
// loads the same file, so it reaches the very instance that serves the library.
constexpr const wchar_t* ProviderRegistration =
    L"Software\\Microsoft\\WindowsRuntime\\ActivatableClassId\\Windows.Storage.StorageFolder";

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }
std::u16string FromWide(std::wstring_view text) { return std::u16string(text.begin(), text.end()); }

template <class Function>
Function ExportAs(FARPROC address) {
  // Through void(*)(), which GCC accepts as a deliberate change of function type.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

// --- The host's window: message-only, so no display is needed -------------------------------
// What the window procedure received from the library, in the order the loop dispatched it.
std::vector<Message>& Received() {
  static std::vector<Message> received;
  return received;
}

LRESULT CALLBACK HostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER && message < WM_APP) {
    Received().push_back({reinterpret_cast<std::uintptr_t>(window), message, static_cast<std::uintptr_t>(wParam),
                          static_cast<std::intptr_t>(lParam)});
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateHostWindow() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = HostWindowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = WindowClassName;
  if (RegisterClassExW(&windowClass) == 0) return nullptr;
  return CreateWindowExW(0, WindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                         nullptr);
}

std::wstring ProgramDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring RegisteredProviderPath() {
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, ProviderRegistration, L"DllPath", RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS) {
    return {};
  }
  std::wstring path(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(path.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_LOCAL_MACHINE, ProviderRegistration, L"DllPath", RRF_RT_REG_SZ, nullptr, path.data(), &bytes) !=
      ERROR_SUCCESS) {
    return {};
  }
  path.resize(bytes / sizeof(wchar_t));
  while (!path.empty() && path.back() == L'\0') path.pop_back();
  return path;
}

}  // namespace

struct Library::Platform {
  bool apartment = false;
  std::optional<sim::provider::DebugOutputCapture> debugOutput;
  HWND window = nullptr;
  // Kept to the end: the objects the library holds until it is freed come from it.
  HMODULE provider = nullptr;
  // Its control functions, all of them or none.
  QuillonSim sim{};
  HMODULE library = nullptr;
  ShareThisListFunction shareThisList = nullptr;
  LaunchImageViewerFunction launchImageViewer = nullptr;
};

Library::Library() : platform_(std::make_unique<Platform>()) {
  Platform& p = *platform_;
  // The window thread of a desktop file manager is a single-threaded apartment.
  p.apartment = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  if (!p.apartment) {
    failure_ = "CoInitializeEx failed";
    return;
  }
  p.debugOutput.emplace();
  p.window = CreateHostWindow();
  if (p.window == nullptr) {
    failure_ = "no window for the host";
    return;
  }

  const std::wstring providerPath = RegisteredProviderPath();
  if (!providerPath.empty()) p.provider = LoadLibraryW(providerPath.c_str());
  if (p.provider != nullptr) QuillonSimFrom(p.provider, &p.sim);
  // The calls come from the window's UI thread, under the thread rules the platform
  // documents; the platform calls the library back there, through the thread's messages.
  if (p.sim.SetStrictThreads != nullptr) p.sim.SetStrictThreads(p.window);

  const std::wstring libraryPath = ProgramDirectory() + LibraryFileName;
  p.library = LoadLibraryW(libraryPath.c_str());
  if (p.library == nullptr) {
    failure_ =
        "LoadLibraryW of " + sim::Utf8(FromWide(libraryPath)) + " failed with error " + std::to_string(GetLastError());
    return;
  }
  p.shareThisList = ExportAs<ShareThisListFunction>(GetProcAddress(p.library, "ShareThisList"));
  p.launchImageViewer = ExportAs<LaunchImageViewerFunction>(GetProcAddress(p.library, "LaunchImageViewer"));
  if (p.shareThisList == nullptr || p.launchImageViewer == nullptr) {
    failure_ = sim::Utf8(FromWide(libraryPath)) + " lacks ShareThisList or LaunchImageViewer";
  }
}

// Freed before the host ends, as a file manager frees the DLLs it loaded: the library's
// teardown releases what it holds while the platform still lives.
Library::~Library() {
  Platform& p = *platform_;
  if (p.library != nullptr) FreeLibrary(p.library);
  if (p.window != nullptr) DestroyWindow(p.window);
  p.debugOutput.reset();
  if (p.apartment) CoUninitialize();
}

int Library::ShareThisList(const std::u16string& pathList, const std::u16string& title,
                           const std::u16string& description) {
  return platform_->shareThisList(platform_->window, Wide(pathList).c_str(), Wide(title).c_str(),
                                  Wide(description).c_str());
}

int Library::LaunchImageViewer(const std::u16string& file, const std::optional<std::u16string>& filter) {
  const std::wstring wideFilter = filter ? Wide(*filter) : std::wstring();
  return platform_->launchImageViewer(platform_->window, Wide(file).c_str(), filter ? wideFilter.c_str() : nullptr);
}

std::string Library::WaitAndObserve(Outcome& outcome) {
  Platform& p = *platform_;
  std::string unseen;
  if (p.sim.WaitUntilIdle != nullptr && p.sim.Record != nullptr) {
    // The message loop, until the platform is idle and the queue empty.
    for (;;) {
      p.sim.WaitUntilIdle();
      MSG message{};
      bool dispatched = false;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
        dispatched = true;
      }
      if (!dispatched) break;
    }
    const std::string record = sim::provider::ReadControlText(p.sim.Record);
    if (std::optional<sim::provider::PlatformRecord> read = sim::provider::ReadPlatformRecord(record)) {
      outcome.sheets = std::move(read->sheets);
      outcome.launches = std::move(read->launches);
    } else {
      unseen = "the platform's record could not be read: " + record;
    }
  } else {
    unseen = "no simulated runtime provider registered, so the share sheets and launches are not known";
  }

  // Posted from any thread, they wait in the queue of the thread that made the window.
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  outcome.messages = std::move(Received());
  Received().clear();

  if (p.debugOutput) {
    for (const std::wstring& text : p.debugOutput->Texts()) outcome.debugOutput.push_back(FromWide(text));
  }
  return unseen;
}

std::vector<std::string> ProgramArguments(int, char**) {
  // The UTF-16 command line, since the narrow one is in the ANSI code page.
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> utf8;
  if (arguments == nullptr) return utf8;
  for (int i = 1; i < count; ++i) utf8.push_back(sim::Utf8(FromWide(arguments[i])));
  LocalFree(arguments);
  return utf8;
}

std::u16string WindowsFormOf(std::string_view hostPath) {
  // Wine's own mapping: Z: is the host's root.
  std::u16string path = u"Z:" + sim::Utf16(hostPath);
  for (char16_t& unit : path) {
    if (unit == u'/') unit = u'\\';
  }
  return path;
}

void WriteReport(const std::string& report) {
  // Byte for byte: text mode would turn each line feed into a carriage return and line feed.
  _setmode(_fileno(stdout), _O_BINARY);
  std::fwrite(report.data(), 1, report.size(), stdout);
  std::fflush(stdout);
}

}  // namespace quillon::host
