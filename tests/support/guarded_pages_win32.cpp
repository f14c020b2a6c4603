// On Windows: committed pages, the last made inaccessible with VirtualProtect.
#include <gtest/gtest.h>

#include "tests/support/guarded_pages.h"

namespace quillon::test_support {

GuardedPages::GuardedPages(std::size_t readable) {
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const std::size_t page = system.dwPageSize;
  readable_ = (readable + page - 1) / page * page;
  mapped_ = readable_ + page;
  // One allocation covers both parts, so the inaccessible page directly follows the last readable
  // byte. On failure start_ stays null, which Place and the destructor check.
  start_ = static_cast<unsigned char*>(VirtualAlloc(nullptr, mapped_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (start_ == nullptr) {
    ADD_FAILURE() << "cannot allocate " << mapped_ << " bytes";
    return;
  }
  // VirtualProtect fails without a place for the old protection, though nothing reads it here.
  DWORD previous = 0;
  if (!VirtualProtect(start_ + readable_, page, PAGE_NOACCESS, &previous))
    ADD_FAILURE() << "cannot make the last page inaccessible";
}

GuardedPages::~GuardedPages() {
  // MEM_RELEASE demands size 0 and the allocation's base address.
  if (start_ != nullptr) VirtualFree(start_, 0, MEM_RELEASE);
}

}  // namespace quillon::test_support
