// The path list reader over a whole list of realistic entries, against two baselines: the
// fastest reasonable reader, an entry-at-a-time vectorised pass (SSE2, which every machine
// the DLL runs on has) that finds the same entry bounds and last backslash; and the floor of
// any pass over the list, a vectorised scan of the whole list for its terminator. Beside
// them, what a share does with the list's text: measures it, copies it and reads every
// entry of the copy; and the copy alone, into new pages and into pages in use.
#include <emmintrin.h>

#include <cstdint>
#include <random>
#include <string>

#include "bench/bench_registry.h"
#include "share/path_list.h"

namespace quillon::bench {

namespace {

using Text = std::basic_string<WCHAR>;

Text Widen(const std::string& text) { return Text(text.begin(), text.end()); }

// Entries of 60 units on average, in several folders; a path holding a space is quoted,
// as the host writes it.
Text RealisticList(long entries) {
  const std::string folders[] = {
      "C:\\Users\\Dana\\Pictures\\",
      "C:\\Users\\Dana\\Pictures\\Holiday 2024\\",
      "D:\\Archive\\Scans\\",
      "C:\\Users\\Dana\\Documents\\Reports\\Quarterly\\",
      "\\\\server\\share\\Team Photos\\",
      "E:\\Camera\\DCIM\\100CANON\\",
  };
  const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789_- ";
  std::mt19937 random(20241224);
  std::uniform_int_distribution<int> folder(0, std::size(folders) - 1);
  std::uniform_int_distribution<int> length(16, 44);
  std::uniform_int_distribution<int> letter(0, std::size(letters) - 2);
  Text list;
  for (long i = 0; i < entries; ++i) {
    std::string path = folders[folder(random)];
    const int nameLength = length(random);
    for (int j = 0; j < nameLength; ++j) path += letters[letter(random)];
    path += ".jpg";
    if (path.find(' ') != std::string::npos) path = '"' + path + '"';
    if (i != 0) list += QUILLON_WIDE(' ');
    list += Widen(path);
  }
  return list;
}

// What a reader gives the walk: the folder and name lengths and where the next entry begins.
struct Scanned {
  bool found = false;
  std::size_t folderLength = 0;
  std::size_t nameLength = 0;
  std::size_t next = 0;
};

constexpr std::size_t NoBackslash = std::size_t(-1);

// The baseline: each entry in one pass of eight units at a time, the end of the entry (its
// closing quote or space, or the terminator) and every backslash found by comparing whole
// blocks. The loads are aligned, so a block never reaches into a page the list does not
// touch, and the units of a block before the entry are masked off. Kept out of line, as the
// library's reader is a call.
[[gnu::noinline]] Scanned ScanVectorised(const WCHAR* list, std::size_t position) {
  while (list[position] == ' ') ++position;
  if (list[position] == 0) return {};
  const bool quoted = list[position] == '"';
  const std::size_t start = quoted ? position + 1 : position;
  const __m128i end = _mm_set1_epi16(quoted ? '"' : ' ');
  const __m128i terminator = _mm_setzero_si128();
  const __m128i backslash = _mm_set1_epi16('\\');
  const std::uintptr_t listAddress = reinterpret_cast<std::uintptr_t>(list);
  const std::uintptr_t startAddress = reinterpret_cast<std::uintptr_t>(list + start);
  std::uintptr_t blockAddress = startAddress & ~std::uintptr_t{15};
  // The bytes of the first block that lie before the entry.
  unsigned before = static_cast<unsigned>(startAddress - blockAddress);
  std::size_t lastBackslash = NoBackslash;
  for (;; blockAddress += 16, before = 0) {
    const __m128i units = _mm_load_si128(reinterpret_cast<const __m128i*>(blockAddress));
    const unsigned inside = ~0u << before;
    const __m128i stopping = _mm_or_si128(_mm_cmpeq_epi16(units, end), _mm_cmpeq_epi16(units, terminator));
    const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(stopping)) & inside;
    unsigned backslashes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, backslash))) & inside;
    const std::size_t blockIndex = (blockAddress - listAddress) / sizeof(WCHAR);
    if (stops != 0) {
      const unsigned stop = static_cast<unsigned>(__builtin_ctz(stops));
      backslashes &= (1u << stop) - 1;
      if (backslashes != 0) lastBackslash = blockIndex + (31 - __builtin_clz(backslashes)) / 2;
      const std::size_t at = blockIndex + stop / 2;
      if (quoted && list[at] == 0) return {};
      if (lastBackslash == NoBackslash) return {};
      const std::size_t next = list[at] == 0 ? at : at + 1;
      return {
          .found = true, .folderLength = lastBackslash + 1 - start, .nameLength = at - lastBackslash - 1, .next = next};
    }
    if (backslashes != 0) lastBackslash = blockIndex + (31 - __builtin_clz(backslashes)) / 2;
  }
}

// What a reader found in the whole list: the entries and their folder and name units.
struct Totals {
  std::size_t entries = 0;
  std::size_t units = 0;
  bool operator==(const Totals&) const = default;
};

Totals ReadAllLibrary(const Text& list) {
  Totals totals;
  std::size_t position = 0;
  for (;;) {
    const share::PathRead read = share::ReadNextPath(list.c_str(), position);
    if (read.outcome != share::PathOutcome::PathFound) break;
    ++totals.entries;
    totals.units += read.folder.size() + read.name.size();
    position = read.next;
  }
  return totals;
}

Totals ReadAllVectorised(const Text& list) {
  Totals totals;
  std::size_t position = 0;
  for (;;) {
    const Scanned read = ScanVectorised(list.c_str(), position);
    if (!read.found) break;
    ++totals.entries;
    totals.units += read.folderLength + read.nameLength;
    position = read.next;
  }
  return totals;
}

// The floor: the list's length, found sixteen bytes at a time in aligned blocks (which never
// reach into a page the list does not touch), the bytes of the first block before the list
// masked off.
[[gnu::noinline]] std::size_t TerminatorAt(const WCHAR* list) {
  const __m128i terminator = _mm_setzero_si128();
  const std::uintptr_t listAddress = reinterpret_cast<std::uintptr_t>(list);
  std::uintptr_t blockAddress = listAddress & ~std::uintptr_t{15};
  unsigned inside = ~0u << (listAddress - blockAddress);
  for (;; blockAddress += 16, inside = ~0u) {
    const __m128i units = _mm_load_si128(reinterpret_cast<const __m128i*>(blockAddress));
    const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, terminator))) & inside;
    if (zeros != 0) return (blockAddress - listAddress + __builtin_ctz(zeros)) / sizeof(WCHAR);
  }
}

// Reads every entry of a copy, as the share walk does.
Totals ReadCopy(const WCHAR* copy) {
  Totals totals;
  std::size_t position = 0;
  for (;;) {
    const share::PathRead read = share::ReadNextPath(copy, position);
    if (read.outcome != share::PathOutcome::PathFound) break;
    ++totals.entries;
    totals.units += read.folder.size() + read.name.size();
    position = read.next;
  }
  return totals;
}

// The list's copy with its own terminator, into copy.
void CopyInto(WCHAR* copy, const Text& list, std::size_t length) {
  std::char_traits<WCHAR>::copy(copy, list.c_str(), length);
  copy[length] = 0;
}

// What a share does with the list's text: the library measures the list and counts its
// entries in one pass, copies it (as ShareThisList does, into a new buffer of its own, or,
// with reused, into one whose pages are in use already, as the floor's are) and reads
// every entry of the copy.
Totals SharePasses(const Text& list, WCHAR* reused = nullptr) {
  const share::ListMeasure measured = share::MeasureList(list.c_str());
  if (!measured.length) Fail("the list is too long to measure");
  const std::size_t length = *measured.length;
  WCHAR* const copy = reused != nullptr ? reused : new WCHAR[length + 1];
  CopyInto(copy, list, length);
  const Totals totals = ReadCopy(copy);
  if (reused == nullptr) delete[] copy;
  if (totals.entries != measured.entries) Fail("the measure and the reader count the entries otherwise");
  return totals;
}

void ReadLibrary(benchmark::State& state) {
  const Text list = RealisticList(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ReadAllLibrary(list));
}

void ReadBaseline(benchmark::State& state) {
  const Text list = RealisticList(state.range(0));
  if (!(ReadAllVectorised(list) == ReadAllLibrary(list))) Fail("the vectorised scan reads the list otherwise");
  for (auto _ : state) benchmark::DoNotOptimize(ReadAllVectorised(list));
}

void ScanFloor(benchmark::State& state) {
  const Text list = RealisticList(state.range(0));
  if (TerminatorAt(list.c_str()) != list.size()) Fail("the terminator scan found another length");
  for (auto _ : state) benchmark::DoNotOptimize(TerminatorAt(list.c_str()));
}

void MeasureAlone(benchmark::State& state) {
  const Text list = RealisticList(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(share::MeasureList(list.c_str()));
}

void ShareTextPasses(benchmark::State& state) {
  const Text list = RealisticList(state.range(0));
  if (!(SharePasses(list) == ReadAllLibrary(list))) Fail("the copy reads otherwise than the list");
  for (auto _ : state) benchmark::DoNotOptimize(SharePasses(list));
}

void ShareTextPassesReused(benchmark::State& state) {
  const Text list = RealisticList(state.range(0));
  Text copy(list.size(), QUILLON_WIDE(' '));
  if (!(SharePasses(list, copy.data()) == ReadAllLibrary(list))) Fail("the copy reads otherwise than the list");
  for (auto _ : state) benchmark::DoNotOptimize(SharePasses(list, copy.data()));
}

// The copy alone, into a new buffer as a share makes it, and into one in use already.
void CopyFresh(benchmark::State& state) {
  const Text list = RealisticList(state.range(0));
  for (auto _ : state) {
    auto* copy = new WCHAR[list.size() + 1];
    CopyInto(copy, list, list.size());
    benchmark::DoNotOptimize(copy);
    benchmark::ClobberMemory();
    delete[] copy;
  }
}

void CopyReused(benchmark::State& state) {
  const Text list = RealisticList(state.range(0));
  Text copy(list.size(), QUILLON_WIDE(' '));
  for (auto _ : state) {
    CopyInto(copy.data(), list, list.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

void RegisterPathListBenchmarks(const Scale& scale) {
  const std::vector<long> sizes{1000, 100000, 1000000};
  Register(scale, "path_list/library", sizes, ReadLibrary, Timing::ThreadCpu);
  Register(scale, "path_list/baseline", sizes, ReadBaseline, Timing::ThreadCpu);
  Register(scale, "path_list/floor", sizes, ScanFloor, Timing::ThreadCpu);
  Register(scale, "path_list/share_passes", sizes, ShareTextPasses, Timing::ThreadCpu);
  Register(scale, "path_list/measure", sizes, MeasureAlone, Timing::ThreadCpu);
  Register(scale, "path_list/share_passes_reused", sizes, ShareTextPassesReused, Timing::ThreadCpu);
  Register(scale, "path_list/copy_fresh", sizes, CopyFresh, Timing::ThreadCpu);
  Register(scale, "path_list/copy_reused", sizes, CopyReused, Timing::ThreadCpu);
}

}  // namespace quillon::bench
