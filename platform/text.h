// NUL-terminated UTF-16 text helpers.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>

#include "platform/types.h"

namespace quillon::platform {

// The length of a NUL-terminated text in units, without the terminator; nothing when it is
// longer than a runtime string can be (2^32 - 1 units), since a length cut to 32 bits
// would leave the terminator out of every copy. The scan stops at that limit.
inline std::optional<UINT32> TextLength(const WCHAR* text) noexcept {
  constexpr std::size_t Most = std::numeric_limits<UINT32>::max();
  for (std::size_t length = 0;; ++length) {
    if (text[length] == 0) return static_cast<UINT32>(length);
    if (length == Most) return std::nullopt;
  }
}

}  // namespace quillon::platform
