#include "share/path_list.h"

#include <cstdint>
#include <limits>

#include "platform/text.h"

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#include <emmintrin.h>
#define QUILLON_BLOCK_SCAN 1
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#endif
#endif

namespace quillon::share {

namespace {

constexpr WCHAR Space = QUILLON_WIDE(' ');
constexpr WCHAR Quote = QUILLON_WIDE('"');
constexpr WCHAR Backslash = QUILLON_WIDE('\\');
constexpr WCHAR Terminator = 0;

constexpr std::size_t NoBackslash = static_cast<std::size_t>(-1);

using platform::LoadUnit;

// One pass over a path from from to the first unit that is wanted or the terminator; notes
// on the way the last backslash (NoBackslash when there is none).
struct Scan {
  std::size_t end;
  std::size_t lastBackslash;
};

// Unit by unit, wherever the list lies.
Scan ScanUnits(const WCHAR* list, std::size_t from, WCHAR wanted) noexcept {
  std::size_t lastBackslash = NoBackslash;
  for (;; ++from) {
    const WCHAR unit = LoadUnit(list, from);
    if (unit == wanted || unit == Terminator) return {from, lastBackslash};
    if (unit == Backslash) lastBackslash = from;
  }
}

#if defined(QUILLON_BLOCK_SCAN)

// 32 units at a time: SSE2 is on every processor the platform runs on (the 32-bit
// build's compiler assumes less, so these functions say it).
#if defined(_MSC_VER) && !defined(__clang__)
#define QUILLON_SSE2
#define QUILLON_BLOCK_READ
unsigned LowestBit(unsigned mask) noexcept {
  unsigned long index = 0;
  _BitScanForward(&index, mask);
  return static_cast<unsigned>(index);
}
unsigned HighestBit(unsigned mask) noexcept {
  unsigned long index = 0;
  _BitScanReverse(&index, mask);
  return static_cast<unsigned>(index);
}
#else
#define QUILLON_SSE2 __attribute__((target("sse2")))
// An aligned block that holds a unit of the text lies in the text's page, but may hold
// units beyond the text's ends: the sanitizers are not to take those for the text.
#define QUILLON_BLOCK_READ __attribute__((target("sse2"), no_sanitize("address", "thread")))
unsigned LowestBit(unsigned mask) noexcept { return static_cast<unsigned>(__builtin_ctz(mask)); }
unsigned HighestBit(unsigned mask) noexcept { return 31u - static_cast<unsigned>(__builtin_clz(mask)); }
#endif

QUILLON_BLOCK_READ __m128i ReadBlock(std::uintptr_t address) noexcept {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(address));
}

// The 32 units of the aligned 64 bytes at step (four aligned blocks, which lie in one
// page), lowest first, as a byte each: packed with signed saturation, which keeps every unit
// below 0x80 and makes every other 0x7F or 0x80, so a byte is a space, a quote, a
// backslash or zero exactly where its unit is.
struct StepUnits {
  __m128i low, high;
};

QUILLON_SSE2 StepUnits ReadStep(std::uintptr_t step) noexcept {
  return {_mm_packs_epi16(ReadBlock(step), ReadBlock(step + 16)),
          _mm_packs_epi16(ReadBlock(step + 32), ReadBlock(step + 48))};
}

// A bit per unit of the step whose byte is set in both halves' lanes.
QUILLON_SSE2 unsigned StepBits(__m128i low, __m128i high) noexcept {
  return static_cast<unsigned>(_mm_movemask_epi8(low)) | static_cast<unsigned>(_mm_movemask_epi8(high)) << 16;
}

QUILLON_SSE2 unsigned UnitsEqual(const StepUnits& units, WCHAR unit) noexcept {
  const __m128i byte = _mm_set1_epi8(static_cast<char>(unit));
  return StepBits(_mm_cmpeq_epi8(units.low, byte), _mm_cmpeq_epi8(units.high, byte));
}

QUILLON_SSE2 __m128i UnitByte(WCHAR unit) noexcept { return _mm_set1_epi8(static_cast<char>(unit)); }

std::size_t UnitAt(std::uintptr_t text, std::uintptr_t step, unsigned bit) noexcept {
  return (step + bit * sizeof(WCHAR) - text) / sizeof(WCHAR);
}

// Step by step: a bit per unit that stops the scan (wanted, which is below 0x80, or the
// terminator), and one per backslash; the first step leaves out the units before from. A
// list at an odd address is read unit by unit: there each lane would hold a byte of two
// units, which can make a terminator or a backslash of their own.
QUILLON_SSE2 Scan ScanTo(const WCHAR* list, std::size_t from, WCHAR wanted) noexcept {
  const std::uintptr_t text = reinterpret_cast<std::uintptr_t>(list);
  if ((text & 1) != 0) return ScanUnits(list, from, wanted);
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(list + from);
  std::uintptr_t step = start & ~std::uintptr_t{63};
  unsigned live = ~0u << static_cast<unsigned>((start & 63) / sizeof(WCHAR));
  const __m128i stopUnit = UnitByte(wanted);
  const __m128i terminator = _mm_setzero_si128();
  const __m128i backslash = UnitByte(Backslash);
  std::size_t lastBackslash = NoBackslash;
  for (;; step += 64, live = ~0u) {
    const StepUnits units = ReadStep(step);
    const unsigned stops =
        StepBits(_mm_or_si128(_mm_cmpeq_epi8(units.low, stopUnit), _mm_cmpeq_epi8(units.low, terminator)),
                 _mm_or_si128(_mm_cmpeq_epi8(units.high, stopUnit), _mm_cmpeq_epi8(units.high, terminator))) &
        live;
    unsigned backslashes = StepBits(_mm_cmpeq_epi8(units.low, backslash), _mm_cmpeq_epi8(units.high, backslash)) & live;
    if (stops != 0) {
      const unsigned stop = LowestBit(stops);
      backslashes &= ~(~0u << stop);
      if (backslashes != 0) lastBackslash = UnitAt(text, step, HighestBit(backslashes));
      return {UnitAt(text, step, stop), lastBackslash};
    }
    if (backslashes != 0) lastBackslash = UnitAt(text, step, HighestBit(backslashes));
  }
}

// Which of a step's units are spaces, quotes, terminators and backslashes, a bit each.
struct StepClasses {
  unsigned spaces, quotes, terminators, backslashes;
};

QUILLON_SSE2 StepClasses ClassifyStep(std::uintptr_t step) noexcept {
  const StepUnits units = ReadStep(step);
  return {UnitsEqual(units, Space), UnitsEqual(units, Quote), UnitsEqual(units, Terminator),
          UnitsEqual(units, Backslash)};
}

// The walk's entries counted across the list a step of 32 units at a time, each step
// classified once for every entry in it: where an entry begins and ends is read from the
// step's bits, so no unit is loaded twice and no entry waits for the loads of the one before.
// Where the walk stops: the terminator, or the unit that ended a malformed entry.
QUILLON_SSE2 std::size_t CountInSteps(const WCHAR* list, std::size_t& entries) noexcept {
  const std::uintptr_t text = reinterpret_cast<std::uintptr_t>(list);
  std::uintptr_t step = text & ~std::uintptr_t{63};
  // The step's units not walked yet, a bit each.
  unsigned live = ~0u << static_cast<unsigned>((text & 63) / sizeof(WCHAR));
  bool inEntry = false;
  unsigned quoted = 0;         // 1 in a quoted entry
  unsigned backslashSeen = 0;  // the current entry's backslashes so far, nonzero when it has one
  for (;; step += 64, live = ~0u) {
    const StepClasses bits = ClassifyStep(step);
    for (;;) {
      if (!inEntry) {
        const unsigned opening = ~bits.spaces & live;
        if (opening == 0) break;
        const unsigned at = LowestBit(opening);
        if (((bits.terminators >> at) & 1u) != 0) return UnitAt(text, step, at);
        quoted = (bits.quotes >> at) & 1u;
        live = (~0u << at) << quoted;  // two shifts: at + 1 may be 32
        inEntry = true;
        backslashSeen = 0;
        continue;
      }
      // A quoted entry ends at a quote, any other at a space; either at the terminator.
      const unsigned ends = ((bits.quotes & (0u - quoted)) | (bits.spaces & (quoted - 1u)) | bits.terminators) & live;
      if (ends == 0) {
        backslashSeen |= bits.backslashes & live;
        break;
      }
      const unsigned at = LowestBit(ends);
      backslashSeen |= bits.backslashes & live & ~(~0u << at);
      const bool listEnded = ((bits.terminators >> at) & 1u) != 0;
      // An entry without a backslash ends the walk, and so does an unclosed quote.
      if (backslashSeen == 0 || listEnded) {
        if (backslashSeen != 0 && quoted == 0) ++entries;
        return UnitAt(text, step, at);
      }
      ++entries;
      inEntry = false;
      live = (~0u << at) << 1;
    }
  }
}

#else

Scan ScanTo(const WCHAR* list, std::size_t from, WCHAR wanted) noexcept { return ScanUnits(list, from, wanted); }

#endif

}  // namespace

PathRead ReadNextPath(const WCHAR* list, std::size_t position) noexcept {
  while (LoadUnit(list, position) == Space) ++position;
  if (LoadUnit(list, position) == Terminator)
    return {.outcome = PathOutcome::ListEnd, .folder = {}, .name = {}, .next = position};

  const bool quoted = LoadUnit(list, position) == Quote;
  const std::size_t start = quoted ? position + 1 : position;
  const Scan scan = ScanTo(list, start, quoted ? Quote : Space);
  std::size_t next = 0;
  if (quoted) {
    if (LoadUnit(list, scan.end) == Terminator)
      return {.outcome = PathOutcome::MalformedEntry, .folder = {}, .name = {}, .next = scan.end};
    next = scan.end + 1;
  } else {
    // An entry that runs to the end leaves the reader on the terminator.
    next = LoadUnit(list, scan.end) == Space ? scan.end + 1 : scan.end;
  }

  if (scan.lastBackslash == NoBackslash)
    return {.outcome = PathOutcome::MalformedEntry, .folder = {}, .name = {}, .next = next};
  return {.outcome = PathOutcome::PathFound,
          .folder = PathText(list + start, scan.lastBackslash + 1 - start),
          .name = PathText(list + scan.lastBackslash + 1, scan.end - scan.lastBackslash - 1),
          .next = next};
}

namespace {

// Where a walk of the list from its start stops (the terminator, or at or just past the end
// of a malformed entry), counting the entries it reads as PathFound.
std::size_t WalkEntries(const WCHAR* list, std::size_t& entries) noexcept {
#if defined(QUILLON_BLOCK_SCAN)
  if ((reinterpret_cast<std::uintptr_t>(list) & 1) == 0) return CountInSteps(list, entries);
#endif
  // Unit by unit, an entry at a time.
  PathRead read = ReadNextPath(list, 0);
  for (; read.outcome == PathOutcome::PathFound; read = ReadNextPath(list, read.next)) ++entries;
  return read.next;
}

}  // namespace

ListMeasure MeasureList(const WCHAR* list) noexcept {
  ListMeasure measure;
  std::size_t end = WalkEntries(list, measure.entries);
  // A malformed entry ends the walk, not the list: the rest is measured to its terminator.
  if (LoadUnit(list, end) != Terminator) end = ScanTo(list, end, Terminator).end;
  if (end <= std::numeric_limits<UINT32>::max()) measure.length = static_cast<UINT32>(end);
  return measure;
}

}  // namespace quillon::share
