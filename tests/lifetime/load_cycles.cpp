// Loads Quillon.dll, calls both exports so that nothing is handed to the platform (a launch
// of a file that does not exist; a share whose binding the platform refuses), and frees it,
// over and over in one process, as a long-running host may. Prints what the process holds
// before and after: the next free TLS index, handles, private and committed memory, and the
// simulated platform objects alive. Fails on a module that stays loaded, on any growth of
// the TLS index, handles or platform objects, and on memory growth beyond noise.
//
//   quillon_load_cycles [CYCLES]      (QUILLON_DLL and QUILLON_SIM_PROVIDER name the modules)
#include <objbase.h>
#include <psapi.h>
#include <roapi.h>
#include <windows.h>
#include <winstring.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/support/library_module.h"
#include "tests/support/wine/message_window.h"
#include "tests/support/wine/registered_classes.h"
#include "tests/support/wine/sim_provider.h"

namespace {

using quillon::test_support::LibraryModule;

// Cycles before the first measurement, so that the loader's and the heaps' one-time
// growth is not counted.
constexpr unsigned WarmUpCycles = 50;
// What the process may grow by over all cycles: the heaps' own bookkeeping. A leak of a
// few dozen bytes per cycle exceeds it within a thousand cycles.
constexpr long long MemoryNoise = 64 * 1024;

struct Snapshot {
  DWORD nextTlsIndex = 0;
  unsigned handles = 0;
  long long heapInUse = 0;
  long long committedPrivate = 0;
  long long workingSet = 0;
  unsigned platformObjects = 0;
};

DWORD NextTlsIndex() {
  const DWORD index = TlsAlloc();
  if (index != TLS_OUT_OF_INDEXES) TlsFree(index);
  return index;
}

// Open handles of the process, counted one by one: Wine's GetProcessHandleCount answers 0.
// Handle values are multiples of 4, handed out from the bottom of the table.
unsigned OpenHandles() {
  constexpr std::uintptr_t Highest = 1 << 16;
  unsigned open = 0;
  for (std::uintptr_t value = 4; value < Highest; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++open;
  }
  return open;
}

// Bytes in busy blocks of every heap of the process: where a leaked allocation of the
// library, or of anything it calls, stays.
long long HeapBytesInUse() {
  HANDLE heaps[64];
  const DWORD count = GetProcessHeaps(64, heaps);
  long long total = 0;
  for (DWORD i = 0; i < count && i < 64; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry)) {
      if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) total += static_cast<long long>(entry.cbData);
    }
    HeapUnlock(heaps[i]);
  }
  return total;
}

// Every committed private region of the address space (Wine's private-bytes counter is 0).
long long CommittedPrivateMemory() {
  long long total = 0;
  MEMORY_BASIC_INFORMATION region{};
  for (const char* address = nullptr; VirtualQuery(address, &region, sizeof region) == sizeof region;
       address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += static_cast<long long>(region.RegionSize);
    if (region.RegionSize == 0) break;
  }
  return total;
}

Snapshot Take(const quillon::wine_tier::SimProvider& provider) {
  provider.WaitUntilIdle();
  Snapshot snapshot;
  snapshot.nextTlsIndex = NextTlsIndex();
  snapshot.handles = OpenHandles();
  snapshot.heapInUse = HeapBytesInUse();
  snapshot.committedPrivate = CommittedPrivateMemory();
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) {
    snapshot.workingSet = static_cast<long long>(memory.WorkingSetSize);
  }
  snapshot.platformObjects = provider.LiveObjects();
  return snapshot;
}

void Print(const char* when, unsigned cycles, const Snapshot& s) {
  std::printf(
      "%-6s %5u cycles: next TLS index %lu, open handles %u, heap bytes in use %lld, "
      "committed private memory %lld, working set %lld, platform objects alive %u\n",
      when, cycles, static_cast<unsigned long>(s.nextTlsIndex), s.handles, s.heapInUse, s.committedPrivate,
      s.workingSet, s.platformObjects);
}

// One load, both exports, one free. False, with the reason printed, when the module could
// not be loaded, an export started something, or the free left the module in the process.
bool Cycle(unsigned cycle, HWND window) {
  LibraryModule library;
  if (!library.Loaded()) {
    std::fprintf(stderr, "cycle %u: Quillon.dll did not load: %s\n", cycle, library.Failure().c_str());
    return false;
  }
  const int launched = library.LaunchImageViewer(window, L"Z:\\no\\such\\folder\\picture.jpg", nullptr);
  const int shared = library.ShareThisList(window, L"Z:\\no\\such\\folder\\a.txt", L"title", L"");
  if (launched != 0 || shared != 0) {
    std::fprintf(stderr, "cycle %u: an export went further than expected (launch %d, share %d)\n", cycle, launched,
                 shared);
    return false;
  }
  if (!library.Unload()) {
    std::fprintf(stderr, "cycle %u: FreeLibrary left Quillon.dll in the process\n", cycle);
    return false;
  }
  return true;
}

// Handles that the platform itself leaves open per factory request that reaches the
// provider (Wine's combase keeps one each), measured without the library.
unsigned HandlesPerFactoryRequest() {
  constexpr unsigned Requests = 50;
  const unsigned before = OpenHandles();
  for (unsigned request = 0; request < Requests; ++request) {
    HSTRING name = nullptr;
    const wchar_t* const text = L"Windows.ApplicationModel.DataTransfer.DataTransferManager";
    if (FAILED(WindowsCreateString(text, static_cast<UINT32>(wcslen(text)), &name))) return 0;
    void* factory = nullptr;
    if (SUCCEEDED(RoGetActivationFactory(name, IID_IUnknown, &factory))) static_cast<IUnknown*>(factory)->Release();
    WindowsDeleteString(name);
  }
  const unsigned after = OpenHandles();
  return after > before ? (after - before + Requests - 1) / Requests : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned cycles = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 10000;
  if (cycles == 0) {
    std::fprintf(stderr, "usage: %s [CYCLES]\n", argv[0]);
    return 2;
  }
  if (quillon::test_support::LibraryPath().empty()) {
    std::fprintf(stderr, "QUILLON_DLL is not set\n");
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

  for (unsigned cycle = 1; cycle <= WarmUpCycles; ++cycle) {
    if (!Cycle(cycle, window.Handle())) return 1;
  }
  const unsigned platformHandles = HandlesPerFactoryRequest();
  const Snapshot before = Take(provider);
  const unsigned requestsBefore = provider.FactoryRequests();
  Print("before", WarmUpCycles, before);
  for (unsigned cycle = 1; cycle <= cycles; ++cycle) {
    if (!Cycle(WarmUpCycles + cycle, window.Handle())) return 1;
  }
  const Snapshot after = Take(provider);
  // The share's binding asks for factories, which the platform accounts for itself.
  const unsigned platformHandlesLeft = (provider.FactoryRequests() - requestsBefore) * platformHandles;
  Print("after", WarmUpCycles + cycles, after);
  std::printf("the platform kept %u handle(s) per factory request: %u of them\n", platformHandles, platformHandlesLeft);

  int failures = 0;
  auto check = [&failures](bool holds, const char* what) {
    if (!holds) {
      std::fprintf(stderr, "FAILED: %s\n", what);
      ++failures;
    }
  };
  check(after.nextTlsIndex == before.nextTlsIndex, "the next free TLS index moved");
  check(after.handles <= before.handles + platformHandlesLeft, "handles grew");
  check(after.platformObjects == before.platformObjects, "platform objects are left alive");
  check(after.heapInUse - before.heapInUse <= MemoryNoise, "heap bytes in use grew beyond noise");
  check(after.committedPrivate - before.committedPrivate <= MemoryNoise, "committed private memory grew beyond noise");
  window.Pump();
  CoUninitialize();
  if (failures == 0) std::printf("%u load and unload cycles left nothing behind\n", cycles);
  return failures == 0 ? 0 : 1;
}
