// In one Wine process, two measurements.
//
// The cycle: a load of the DLL, both exports once (a launch of a file that does not exist, a
// share whose binding the platform refuses, so that nothing is handed to the platform and
// the module leaves at its free), and its unload, for Quillon.dll and for a DLL built the same
// way whose exports make the same platform calls and nothing else. One loop alternates the
// two, in random order for each pair, and times every cycle; what Quillon.dll's cycle costs
// beyond the other's is the library's own part.
//
// The load: LoadLibraryW and FreeLibrary alone, of both DLLs and of a minimal one (an entry
// point that returns TRUE, nothing else), alternated the same way.
//
// Each round runs CYCLES of each. Prints the median over the rounds of each mean time.
//
//   quillon_load_bench ROUNDS CYCLES
//     (QUILLON_DLL, QUILLON_IDLE_DLL, QUILLON_MINIMAL_DLL, QUILLON_SIM_PROVIDER)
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
#include "tests/support/wine/message_window.h"
#include "tests/support/wine/modules.h"
#include "tests/support/wine/registered_classes.h"
#include "tests/support/wine/sim_provider.h"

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

class Clock {
 public:
  Clock() { QueryPerformanceFrequency(&frequency_); }
  LONGLONG Now() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
  }
  double Microseconds(LONGLONG ticks) const {
    return 1e6 * static_cast<double>(ticks) / static_cast<double>(frequency_.QuadPart);
  }

 private:
  LARGE_INTEGER frequency_;
};

// One round of the cycle loop: the mean microseconds of a cycle of each DLL; false on a failure.
bool CycleRound(const std::wstring (&paths)[2], HWND window, unsigned cycles, std::mt19937& random,
                double (&means)[2]) {
  const Clock clock;
  LONGLONG ticks[2] = {0, 0};
  for (unsigned i = 0; i < cycles; ++i) {
    const unsigned first = random() & 1;
    for (unsigned turn = 0; turn < 2; ++turn) {
      const unsigned which = first ^ turn;
      const LONGLONG start = clock.Now();
      if (!Cycle(paths[which], window)) return false;
      ticks[which] += clock.Now() - start;
    }
  }
  for (unsigned which = 0; which < 2; ++which) means[which] = clock.Microseconds(ticks[which]) / cycles;
  return true;
}

// One round of the load loop over the three DLLs.
bool LoadRound(const std::wstring (&paths)[3], unsigned cycles, std::mt19937& random, double (&means)[3]) {
  const Clock clock;
  LONGLONG ticks[3] = {0, 0, 0};
  unsigned order[3] = {0, 1, 2};
  for (unsigned i = 0; i < cycles; ++i) {
    std::shuffle(std::begin(order), std::end(order), random);
    for (const unsigned which : order) {
      const LONGLONG start = clock.Now();
      const HMODULE module = LoadLibraryW(paths[which].c_str());
      if (module == nullptr) {
        std::fprintf(stderr, "%ls did not load\n", paths[which].c_str());
        return false;
      }
      FreeLibrary(module);
      ticks[which] += clock.Now() - start;
    }
  }
  for (unsigned which = 0; which < 3; ++which) means[which] = clock.Microseconds(ticks[which]) / cycles;
  return true;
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
  const std::wstring minimal = quillon::wine_tier::ModulePathFromEnvironment(L"QUILLON_MINIMAL_DLL");
  if (rounds == 0 || cycles == 0 || library.empty() || idle.empty() || minimal.empty()) {
    std::fprintf(stderr, "usage: %s ROUNDS CYCLES (with QUILLON_DLL, QUILLON_IDLE_DLL and QUILLON_MINIMAL_DLL set)\n",
                 argv[0]);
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
  provider.FailCallsFrom(
      quillon::wine_tier::SimProvider::FactoryRequestOf(quillon::wine_tier::DataTransferManagerClass), 1,
      REGDB_E_CLASSNOTREG);
  quillon::wine_tier::MessageWindow window;

  const std::wstring cycled[2] = {library, idle};
  const std::wstring loaded[3] = {library, idle, minimal};
  std::mt19937 random(std::random_device{}());
  // The loader's and the heaps' one-time work is not measured.
  double cycleMeans[2];
  double loadMeans[3];
  if (!CycleRound(cycled, window.Handle(), cycles, random, cycleMeans) ||
      !LoadRound(loaded, cycles, random, loadMeans)) {
    return 1;
  }
  std::vector<double> cycleTimes[2];
  std::vector<double> loadTimes[3];
  for (unsigned round = 0; round < rounds; ++round) {
    if (!CycleRound(cycled, window.Handle(), cycles, random, cycleMeans)) return 1;
    for (unsigned which = 0; which < 2; ++which) cycleTimes[which].push_back(cycleMeans[which]);
    if (!LoadRound(loaded, cycles, random, loadMeans)) return 1;
    for (unsigned which = 0; which < 3; ++which) loadTimes[which].push_back(loadMeans[which]);
  }
  std::printf("library_us %.3f\nidle_us %.3f\nload_library_us %.3f\nload_idle_us %.3f\nload_minimal_us %.3f\n",
              Median(cycleTimes[0]), Median(cycleTimes[1]), Median(loadTimes[0]), Median(loadTimes[1]),
              Median(loadTimes[2]));
  return 0;
}
