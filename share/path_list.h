// Reads one entry of a path list: entries separated by spaces, an entry holding a space in
// double quotes, each path split at its last backslash into folder part and name part.
// Pure text logic: no platform call, no state between calls.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/types.h"

namespace quillon::share {

enum class PathOutcome {
  PathFound,       // an entry was read and split
  ListEnd,         // only spaces, or nothing, remain
  MalformedEntry,  // an unclosed quote, or a path without a backslash
};

using PathText = std::basic_string_view<WCHAR>;

struct PathRead {
  PathOutcome outcome = PathOutcome::ListEnd;
  // Set for PathFound only; both view the list itself.
  PathText folder;  // up to and including the last backslash
  PathText name;    // the rest of the path, possibly empty
  // In UTF-16 units from the start of the list: where the following entry begins; for
  // ListEnd the terminator; for MalformedEntry where the malformed entry ends.
  std::size_t next = 0;
};

// Reads from position, which is 0 or the next position of an earlier PathFound on the same
// list. The list is not changed, and may lie at any address. The reader looks at a list at
// an even address eight units at a time, in blocks aligned to 16 bytes, so it may read the
// units around the text that share a block with it (never another page); a list at an odd
// address unit by unit. The list needs nothing beyond its terminator.
PathRead ReadNextPath(const WCHAR* list, std::size_t position) noexcept;

struct ListMeasure {
  // The list's length in units without the terminator; nothing when it is longer than a
  // runtime string can be (2^32 - 1 units).
  std::optional<UINT32> length;
  // How many entries a walk of the list reads as PathFound, from its beginning until the
  // list ends or an entry is malformed.
  std::size_t entries = 0;
};

// The length and the entries of a list, in one pass over it: at an even address 32 units at
// a time, in four blocks aligned to 64 bytes (which lie in one page), each entry found from
// the bits of the units that begin and end entries; at an odd address entry by entry, unit
// by unit.
ListMeasure MeasureList(const WCHAR* list) noexcept;

}  // namespace quillon::share
