// NUL-terminated UTF-16 text helpers.
#pragma once

#include <cstddef>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/types.h"

namespace quillon::platform {

// The unit at text[at], wherever the text lies: a host may hand over text at an odd
// address (a packed record, a serialised message), where a WCHAR load is undefined. A copy
// of its two bytes, from a byte pointer that no sanitizer takes for a WCHAR's, is one plain
// load on every compiler.
inline WCHAR LoadUnit(const WCHAR* text, std::size_t at = 0) noexcept {
  WCHAR unit;
  std::memcpy(&unit, reinterpret_cast<const unsigned char*>(text) + at * sizeof unit, sizeof unit);
  return unit;
}

// The length of a NUL-terminated text in units, without the terminator; nothing when it is
// longer than a runtime string can be (2^32 - 1 units), since a length cut to 32 bits
// would leave the terminator out of every copy. The scan stops at that limit.
inline std::optional<UINT32> TextLength(const WCHAR* text) noexcept {
  constexpr std::size_t Most = std::numeric_limits<UINT32>::max();
  for (std::size_t length = 0;; ++length) {
    if (LoadUnit(text, length) == 0) return static_cast<UINT32>(length);
    if (length == Most) return std::nullopt;
  }
}

}  // namespace quillon::platform
