#include "share/path_list.h"

namespace quillon::share {

namespace {

constexpr PathRead Malformed{.outcome = PathOutcome::MalformedEntry, .folder = {}, .name = {}, .next = 0};

constexpr WCHAR Space = QUILLON_WIDE(' ');
constexpr WCHAR Quote = QUILLON_WIDE('"');
constexpr WCHAR Backslash = QUILLON_WIDE('\\');
constexpr WCHAR Terminator = 0;

// The first unit at or after from that is wanted or the terminator.
std::size_t Find(const WCHAR* list, std::size_t from, WCHAR wanted) noexcept {
  while (list[from] != Terminator && list[from] != wanted) ++from;
  return from;
}

}  // namespace

PathRead ReadNextPath(const WCHAR* list, std::size_t position) noexcept {
  while (list[position] == Space) ++position;
  if (list[position] == Terminator) return {};

  PathText path;
  std::size_t next = 0;
  if (list[position] == Quote) {
    const std::size_t opening = position;
    const std::size_t closing = Find(list, opening + 1, Quote);
    if (list[closing] == Terminator) return Malformed;
    path = PathText(list + opening + 1, closing - opening - 1);
    next = closing + 1;
  } else {
    const std::size_t end = Find(list, position, Space);
    path = PathText(list + position, end - position);
    // An entry that runs to the end leaves the reader on the terminator.
    next = list[end] == Space ? end + 1 : end;
  }

  const std::size_t lastBackslash = path.rfind(Backslash);
  if (lastBackslash == PathText::npos) return Malformed;
  return {.outcome = PathOutcome::PathFound,
          .folder = PathText(path.data(), lastBackslash + 1),
          .name = PathText(path.data() + lastBackslash + 1, path.size() - lastBackslash - 1),
          .next = next};
}

}  // namespace quillon::share
