#include "share/path_list.h"

namespace quillon::share {

namespace {

constexpr PathRead Malformed{.outcome = PathOutcome::MalformedEntry, .folder = {}, .name = {}, .next = 0};

constexpr WCHAR Space = QUILLON_WIDE(' ');
constexpr WCHAR Quote = QUILLON_WIDE('"');
constexpr WCHAR Backslash = QUILLON_WIDE('\\');
constexpr WCHAR Terminator = 0;

constexpr std::size_t NoBackslash = static_cast<std::size_t>(-1);

// One pass over a path from from to the first unit that is wanted or the terminator; notes
// on the way the last backslash (NoBackslash when there is none).
struct Scan {
  std::size_t end;
  std::size_t lastBackslash;
};

Scan ScanTo(const WCHAR* list, std::size_t from, WCHAR wanted) noexcept {
  std::size_t lastBackslash = NoBackslash;
  for (;; ++from) {
    const WCHAR unit = list[from];
    if (unit == wanted || unit == Terminator) return {from, lastBackslash};
    if (unit == Backslash) lastBackslash = from;
  }
}

}  // namespace

PathRead ReadNextPath(const WCHAR* list, std::size_t position) noexcept {
  while (list[position] == Space) ++position;
  if (list[position] == Terminator) return {};

  const bool quoted = list[position] == Quote;
  const std::size_t start = quoted ? position + 1 : position;
  const Scan scan = ScanTo(list, start, quoted ? Quote : Space);
  std::size_t next = 0;
  if (quoted) {
    if (list[scan.end] == Terminator) return Malformed;
    next = scan.end + 1;
  } else {
    // An entry that runs to the end leaves the reader on the terminator.
    next = list[scan.end] == Space ? scan.end + 1 : scan.end;
  }

  if (scan.lastBackslash == NoBackslash) return Malformed;
  return {.outcome = PathOutcome::PathFound,
          .folder = PathText(list + start, scan.lastBackslash + 1 - start),
          .name = PathText(list + scan.lastBackslash + 1, scan.end - scan.lastBackslash - 1),
          .next = next};
}

std::size_t CountPaths(const WCHAR* list) noexcept {
  std::size_t count = 0;
  for (PathRead read = ReadNextPath(list, 0); read.outcome == PathOutcome::PathFound;
       read = ReadNextPath(list, read.next)) {
    ++count;
  }
  return count;
}

}  // namespace quillon::share
