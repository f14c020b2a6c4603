// One share of N entries through ShareThisList, after a first share of one entry that binds
// the window's sheet:
//
//   quillon_share_profile memory N        peak of the library's own allocations during it
//   quillon_share_profile instructions N  under callgrind, with collection on only during it
//
// The memory mode counts what the library's code allocates through operator new (the
// items are the simulation's, and so are the runtime strings); it prints the peak beyond
// what was live before the share, with and without the library's copies of the three texts.
#include <dlfcn.h>
#include <link.h>
#include <valgrind/callgrind.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "bench/share_scenario.h"
#include "sim/classes/classes_control.h"
#include "tests/support/library_module.h"

namespace {

// Where the library's code lies, once it is loaded.
std::atomic<std::uintptr_t> libraryStart{0};
// While both bounds are zero no address lies below the end, so nothing is counted until
// FindLibrary has set them.
std::atomic<std::uintptr_t> libraryEnd{0};
// Bytes the library asked for and has not freed, without the headers.
std::atomic<long long> libraryLive{0};
// The highest libraryLive seen since main last set it.
std::atomic<long long> libraryPeak{0};

// Every block carries its size and whether the library asked for it.
struct alignas(std::max_align_t) Header {
  std::size_t size;
  // Settled at allocation, so that Free subtracts exactly what was added, whichever code frees the
  // block.
  bool library;
};

bool FromLibrary(const void* caller) {
  const auto address = reinterpret_cast<std::uintptr_t>(caller);
  return address >= libraryStart.load(std::memory_order_relaxed) &&
         address < libraryEnd.load(std::memory_order_relaxed);
}

// Puts a Header in front of each block and returns the address just past it. The header's
// alignment pads its size, so the caller's block stays aligned for any ordinary type: where that
// alignment is 16, a request for 100 bytes takes 116 and returns the address 16 bytes in, and 100
// are counted.
void* Allocate(std::size_t size, const void* caller) noexcept {
  auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
  if (header == nullptr) return nullptr;
  header->size = size;
  header->library = FromLibrary(caller);
  if (header->library) {
    // fetch_add returns the value before the addition, so size is added again to get the new
    // total.
    const long long live = libraryLive.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    long long peak = libraryPeak.load();
    // A failed exchange reloads peak, so the loop ends once this thread has stored its total or
    // another has stored one as high. With live 500 and peak 400, if another thread stores 600
    // first, peak becomes 600 and the loop stops.
    while (live > peak && !libraryPeak.compare_exchange_weak(peak, live)) {
    }
  }
  return header + 1;
}

// Takes only blocks made by Allocate, since it steps back to their header; null is ignored, as
// delete requires.
void Free(void* block) noexcept {
  if (block == nullptr) return;
  Header* header = static_cast<Header*>(block) - 1;
  if (header->library) libraryLive.fetch_sub(static_cast<long long>(header->size));
  std::free(header);
}

void* AllocateOrThrow(std::size_t size, const void* caller) {
  void* block = Allocate(size, caller);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

// Called by dl_iterate_phdr for each loaded object: 0 goes on to the next, 1 stops at the library.
// The range runs from the lowest loaded segment to the end of the highest, gaps included: at base
// 0x7000, segments at 0 of 0x1000 bytes and at 0x2000 of 0x800 give 0x7000 to 0x9800.
int FindLibrary(dl_phdr_info* info, std::size_t, void*) {
  if (info->dlpi_name == nullptr || std::strstr(info->dlpi_name, "libQuillon") == nullptr) return 0;
  std::uintptr_t start = UINTPTR_MAX;
  std::uintptr_t end = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    start = std::min<std::uintptr_t>(start, info->dlpi_addr + segment.p_vaddr);
    end = std::max<std::uintptr_t>(end, info->dlpi_addr + segment.p_vaddr + segment.p_memsz);
  }
  libraryStart = start;
  libraryEnd = end;
  return 1;
}

}  // namespace

// The return address must be taken in the operator itself, where it points into the code that
// asked for memory; taken inside AllocateOrThrow it would point into this program.
void* operator new(std::size_t size) { return AllocateOrThrow(size, __builtin_return_address(0)); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, __builtin_return_address(0)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, __builtin_return_address(0));
}
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }

int main(int argc, char** argv) {
  // A wrong number of arguments leaves the mode empty and the count 0, and text that is no number
  // also gives 0, so all of these end at the usage line.
  const std::string mode = argc == 3 ? argv[1] : "";
  const long entries = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
  if ((mode != "memory" && mode != "instructions") || entries <= 0) {
    std::fprintf(stderr, "usage: %s memory|instructions ENTRIES\n", argv[0]);
    return 2;
  }
  const quillon::bench::ShareScenario& scenario = quillon::bench::ShareScenario::Of(entries);
  scenario.Ready();
  int failed = 0;
  {
    quillon::test_support::LibraryModule library;
    if (!library.Loaded()) {
      std::fprintf(stderr, "%s\n", library.Failure().c_str());
      return 1;
    }
    // Must follow the loading, since only loaded objects are listed.
    dl_iterate_phdr(FindLibrary, nullptr);
    if (libraryEnd == 0) {
      std::fprintf(stderr, "the library's code was not found in the process\n");
      return 1;
    }
    const HWND window = reinterpret_cast<HWND>(0x10);
    const std::u16string first = scenario.FolderPath() + scenario.Names().front();
    const std::u16string title = u"Holiday";
    const std::u16string description = u"";
    const auto text = [](const std::u16string& value) { return reinterpret_cast<PCWSTR>(value.c_str()); };
    if (library.ShareThisList(window, text(first), text(title), text(description)) != 1) return 1;
    // Lets the first share finish, so that its remaining work does not fall into the measured one.
    quillon::sim::WaitUntilIdle();

    const long long liveBefore = libraryLive.load();
    // Forgets earlier peaks: if 2000 bytes are live now and the peak reaches 902000, the share is
    // charged 900000.
    libraryPeak = liveBefore;
    // The macro flips the collection state, so callgrind has to start with collection off. The
    // wait below is left out of the instruction count, but the peak is read after it and so covers
    // the completions too.
    CALLGRIND_TOGGLE_COLLECT;
    const int shared = library.ShareThisList(window, text(scenario.PathList()), text(title), text(description));
    CALLGRIND_TOGGLE_COLLECT;
    quillon::sim::WaitUntilIdle();
    const long long peak = libraryPeak.load() - liveBefore;

    // Both shares leave a record, the measured one last.
    const std::vector<quillon::sim::SheetRecord> sheets = quillon::sim::Sheets();
    if (shared != 1 || sheets.size() != 2 || sheets.back().items.size() != scenario.Names().size()) {
      std::fprintf(stderr, "the share did not reach the sheet with all %ld items\n", entries);
      failed = 1;
    }
    if (mode == "memory") {
      // Computed, not measured; each text counts one unit for its terminator, so the title takes 7
      // + 1 units.
      const long long texts =
          static_cast<long long>(sizeof(WCHAR)) *
          static_cast<long long>(scenario.PathList().size() + 1 + title.size() + 1 + description.size() + 1);
      // The peak includes the text copies; pointer_bytes is one pointer per entry, a yardstick for
      // what remains.
      std::printf("entries %ld\npeak_bytes %lld\ntext_copies_bytes %lld\npointer_bytes %lld\n", entries, peak, texts,
                  static_cast<long long>(sizeof(void*)) * entries);
      if (peak < texts) failed = 1;  // the copies alone are live throughout
    } else {
      std::printf("entries %ld\n", entries);
    }
  }
  return failed;
}
