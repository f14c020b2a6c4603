/*
 * Lays a terminated text at the end of the readable pages, so that reading past the terminator and
 * slack faults at once, with backslashes before it to expose a read that runs backwards.
 */
#include "tests/support/guarded_pages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quillon::test_support {

const WCHAR* GuardedPages::Place(std::basic_string_view<WCHAR> text, std::size_t slack, unsigned char after) {
  const std::size_t bytes = (text.size() + 1) * sizeof(WCHAR);
  if (start_ == nullptr || bytes + slack > readable_) {
    ADD_FAILURE() << "a text of " << text.size() << " units does not fit " << slack << " bytes before the page end";
    return nullptr;
  }
  unsigned char* const end = start_ + readable_;
  // With 4096 readable bytes, two-byte units, three units of text and slack 1, bytes is 8 and at
  // is offset 4087; the loop below steps back to offset 1, leaving one byte.
  unsigned char* const at = end - slack - bytes;
  // Byte by byte: the text's units may straddle the platform's alignment of a WCHAR.
  const WCHAR backslash = QUILLON_WIDE('\\');
  unsigned char* before = at;
  while (static_cast<std::size_t>(before - start_) >= sizeof(WCHAR)) {
    before -= sizeof(WCHAR);
    std::memcpy(before, &backslash, sizeof(WCHAR));
  }
  std::memset(start_, 0x5C, static_cast<std::size_t>(before - start_));  // the odd byte at the start
  std::memcpy(at, text.data(), text.size() * sizeof(WCHAR));
  std::memset(at + text.size() * sizeof(WCHAR), 0, sizeof(WCHAR));
  std::memset(end - slack, after, slack);
  return reinterpret_cast<const WCHAR*>(at);
}

}  // namespace quillon::test_support
