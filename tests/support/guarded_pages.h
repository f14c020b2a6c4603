// Memory that ends in a page which cannot be read, to lay text as a host may lay it: at
// the very end of what it can read, at an odd address or an even one. One header for both
// builds, the placing in guarded_pages.cpp and one source each for the pages (natively
// mmap and mprotect, on Windows VirtualAlloc and VirtualProtect).
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/types.h"

namespace quillon::test_support {

class GuardedPages {
 public:
  // At least readable bytes that can be read and written, then a page that cannot be read.
  explicit GuardedPages(std::size_t readable = 1);
  ~GuardedPages();
  GuardedPages(const GuardedPages&) = delete;
  GuardedPages& operator=(const GuardedPages&) = delete;

  // A copy of text and its terminator whose last byte lies slack bytes before the
  // unreadable page, those slack bytes all after, and every unit before the text (on the
  // text's own grid) a backslash; the address of its first unit, odd when slack is. What an
  // earlier Place laid is overwritten. Null, and a test failure, when it does not fit.
  const WCHAR* Place(std::basic_string_view<WCHAR> text, std::size_t slack, unsigned char after);

 private:
  unsigned char* start_ = nullptr;  // the first readable byte
  std::size_t readable_ = 0;        // from start_ to the unreadable page
  std::size_t mapped_ = 0;          // with the unreadable page
};

}  // namespace quillon::test_support
