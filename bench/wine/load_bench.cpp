// In one Wine process: a load of the DLL, both exports once (a launch of a file that does
// not exist, a share whose binding the platform refuses, so that nothing is handed to the
// platform and the module leaves at its free), and its unload, for Quillon.dll and for a
// DLL with the same exports that does nothing. Rounds run both in random order; each
// times CYCLES cycles. Prints the median time of one cycle of each, their ratio, and the
// median time of the platform calls that the library makes in a cycle, made directly.
//
//   quillon_load_bench ROUNDS CYCLES   (QUILLON_DLL, QUILLON_IDLE_DLL, QUILLON_SIM_PROVIDER)
#include <objbase.h>
#include <roapi.h>
#include <windows.h>
#include <winstring.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "tests/support/library_module.h"
#include "tests/wine/message_window.h"
#include "tests/wine/modules.h"
#include "tests/wine/registered_classes.h"
#include "tests/wine/sim_provider.h"

namespace {

using quillon::test_support::LibraryModule;

bool Cycle(const std::wstring& path, HWND window) {
  LibraryModule library(path);
  if (!library.Loaded()) {
    std::fprintf(stderr, "%ls did not load: %s\n", path.c_str(), library.Failure().c_str());
    return false;
  }
  const int launched = library.LaunchImageViewer(window, L"Z:\\no\\such\\folder\\picture.jpg", nullptr);
  const int shared = library.ShareThisList(window, L"Z:\\no\\such\\folder\\a.txt", L"title", L"");
  if (launched != 0 || shared != 0) {
    std::fprintf(stderr, "%ls: an export went further than expected\n", path.c_str());
    return false;
  }
  if (!library.Unload()) {
    std::fprintf(stderr, "%ls stayed in the process after its free\n", path.c_str());
    return false;
  }
  return true;
}

// The platform calls that the library's two exports make in a cycle, made directly: for
// the launch the folder factory, the file's attributes and the debug output of a missing
// file; for the share the folder factory again and the share manager's, which is refused.
bool PlatformCallsOfACycle() {
  const auto factory = [](const wchar_t* className, REFIID iid) {
    HSTRING name = nullptr;
    if (FAILED(WindowsCreateString(className, static_cast<UINT32>(wcslen(className)), &name))) return false;
    IUnknown* made = nullptr;
    const HRESULT result = RoGetActivationFactory(name, iid, reinterpret_cast<void**>(&made));
    if (made != nullptr) made->Release();
    WindowsDeleteString(name);
    return SUCCEEDED(result);
  };
  if (!factory(L"Windows.Storage.StorageFolder", IID_IUnknown)) return false;
  if (GetFileAttributesW(L"Z:\\no\\such\\folder\\picture.jpg") != INVALID_FILE_ATTRIBUTES) return false;
  OutputDebugStringW(L"File not found\n");
  if (!factory(L"Windows.Storage.StorageFolder", IID_IUnknown)) return false;
  factory(L"Windows.ApplicationModel.DataTransfer.DataTransferManager", IID_IUnknown);
  return true;
}

double TimePlatformCalls(unsigned cycles) {
  LARGE_INTEGER frequency;
  LARGE_INTEGER start;
  LARGE_INTEGER end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (unsigned i = 0; i < cycles; ++i) {
    if (!PlatformCallsOfACycle()) return -1;
  }
  QueryPerformanceCounter(&end);
  return 1e6 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart) / cycles;
}

// Microseconds per cycle over cycles cycles; negative on a failure.
double TimeCycles(const std::wstring& path, HWND window, unsigned cycles) {
  LARGE_INTEGER frequency;
  LARGE_INTEGER start;
  LARGE_INTEGER end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  for (unsigned i = 0; i < cycles; ++i) {
    if (!Cycle(path, window)) return -1;
  }
  QueryPerformanceCounter(&end);
  return 1e6 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart) / cycles;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned rounds = argc == 3 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 0;
  const unsigned cycles = argc == 3 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 0;
  const std::wstring library = quillon::wine_tier::ModulePathFromEnvironment(L"QUILLON_DLL");
  const std::wstring idle = quillon::wine_tier::ModulePathFromEnvironment(L"QUILLON_IDLE_DLL");
  if (rounds == 0 || cycles == 0 || library.empty() || idle.empty()) {
    std::fprintf(stderr, "usage: %s ROUNDS CYCLES (with QUILLON_DLL and QUILLON_IDLE_DLL set)\n", argv[0]);
    return 2;
  }
  // The window thread of a file manager.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  quillon::wine_tier::SimProvider provider;
  if (!provider.Loaded()) {
    std::fprintf(stderr, "the provider's control API is missing (QUILLON_SIM_PROVIDER)\n");
    return 2;
  }
  provider.Reset();
  // The binding stops at the share manager's factory, before it attaches anything.
  provider.FailCallsFrom(quillon::wine_tier::SimProvider::FactoryRequestOf(quillon::wine_tier::TransferManagerClass), 1,
                         REGDB_E_CLASSNOTREG);
  quillon::wine_tier::MessageWindow window;

  // The loader's and the heaps' one-time work is not measured.
  if (TimeCycles(library, window.Handle(), cycles) < 0 || TimeCycles(idle, window.Handle(), cycles) < 0) return 1;
  std::vector<double> libraryTimes;
  std::vector<double> idleTimes;
  std::vector<double> platformTimes;
  std::mt19937 random(std::random_device{}());
  for (unsigned round = 0; round < rounds; ++round) {
    const bool libraryFirst = (random() & 1) != 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool measureLibrary = (turn == 0) == libraryFirst;
      const double time = TimeCycles(measureLibrary ? library : idle, window.Handle(), cycles);
      if (time < 0) return 1;
      (measureLibrary ? libraryTimes : idleTimes).push_back(time);
    }
    const double platform = TimePlatformCalls(cycles);
    if (platform < 0) {
      std::fprintf(stderr, "a platform call of the cycle did not answer as the library sees it\n");
      return 1;
    }
    platformTimes.push_back(platform);
  }
  const double libraryMedian = Median(libraryTimes);
  const double idleMedian = Median(idleTimes);
  std::printf("library_us %.3f\nidle_us %.3f\nratio %.4f\nplatform_calls_us %.3f\n", libraryMedian, idleMedian,
              libraryMedian / idleMedian, Median(platformTimes));
  return 0;
}
