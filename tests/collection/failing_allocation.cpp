// Replaces the non-throwing forms of operator new for the whole test program. They defer
// to the ordinary operator new, so that a sanitizer's own new and delete still pair up.
#include "tests/collection/failing_allocation.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace {

std::atomic<unsigned> countdown{0};  // 0: nothing armed
std::atomic<bool> happened{false};

bool ThisOneFails() {
  unsigned left = countdown.load(std::memory_order_relaxed);
  while (left != 0) {
    if (countdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
      if (left != 1) return false;
      happened.store(true, std::memory_order_relaxed);
      return true;
    }
  }
  return false;
}

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (ThisOneFails()) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (ThisOneFails()) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}

namespace collection_test {

FailingAllocation::FailingAllocation(unsigned occurrence) {
  happened.store(false, std::memory_order_relaxed);
  countdown.store(occurrence, std::memory_order_relaxed);
}

FailingAllocation::~FailingAllocation() { countdown.store(0, std::memory_order_relaxed); }

bool FailingAllocation::Happened() const { return happened.load(std::memory_order_relaxed); }

}  // namespace collection_test
