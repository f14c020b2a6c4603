// NUL-terminated UTF-16 text helpers.
#pragma once

#include <string>

#include "platform/types.h"

namespace quillon::platform {

inline UINT32 TextLength(const WCHAR* text) noexcept {
  return static_cast<UINT32>(std::char_traits<WCHAR>::length(text));
}

}  // namespace quillon::platform
