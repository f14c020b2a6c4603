// Natively: anonymous pages, the last made unreadable with mprotect.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "tests/support/guarded_pages.h"

namespace quillon::test_support {

GuardedPages::GuardedPages(std::size_t readable) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Rounds up to whole pages, since protection applies per page: with 4096-byte pages, 1 becomes
  // 4096 and 4097 becomes 8192.
  readable_ = (readable + page - 1) / page * page;
  mapped_ = readable_ + page;
  void* const pages = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (pages == MAP_FAILED) {
    ADD_FAILURE() << "cannot map " << mapped_ << " bytes";
    // start_ stays null although readable_ is already set; Place and the destructor therefore test
    // the pointer, not the size.
    return;
  }
  start_ = static_cast<unsigned char*>(pages);
  if (mprotect(start_ + readable_, page, PROT_NONE) != 0) ADD_FAILURE() << "cannot make the last page unreadable";
}

GuardedPages::~GuardedPages() {
  // The length includes the unreadable page.
  if (start_ != nullptr) munmap(start_, mapped_);
}

}  // namespace quillon::test_support
