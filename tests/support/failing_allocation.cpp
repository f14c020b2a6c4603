// Replaces the non-throwing forms of operator new for the program or module it is linked
// into. They defer to the ordinary operator new, so that a sanitizer's own new and delete
// still pair up.
#include "tests/support/failing_allocation.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace {

std::atomic<unsigned> countdown{0};  // 0: nothing armed
std::atomic<bool> happened{false};
std::atomic<bool (*)(std::size_t)> observer{nullptr};

bool ThisOneFails(std::size_t size) {
  if (bool (*fails)(std::size_t) = observer.load(); fails != nullptr && fails(size)) return true;
  unsigned left = countdown.load();
  while (left != 0) {
    if (countdown.compare_exchange_weak(left, left - 1)) {
      if (left != 1) return false;
      happened.store(true);
      return true;
    }
  }
  return false;
}

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (ThisOneFails(size)) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (ThisOneFails(size)) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}

namespace quillon::test_support {

void FailAllocation(unsigned occurrence) {
  happened.store(false);
  countdown.store(occurrence);
}

bool AllocationFailed() { return happened.load(); }

void ObserveAllocations(bool (*fails)(std::size_t)) { observer.store(fails); }

}  // namespace quillon::test_support
