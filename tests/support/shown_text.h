// Text of a test's outcome as it is: ASCII shown plainly and any other unit as \uXXXX, so
// that invalid UTF-16 shows too.
#pragma once

#include <string>

namespace quillon::test_support {

inline std::string Shown(const std::u16string& text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string shown;
  for (const char16_t unit : text) {
    if (unit >= 0x20 && unit < 0x7F) {
      shown += static_cast<char>(unit);
      continue;
    }
    shown += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) shown += digits[(unit >> shift) & 0xF];
  }
  return shown;
}

}  // namespace quillon::test_support
