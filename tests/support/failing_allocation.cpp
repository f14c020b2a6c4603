// Replaces the non-throwing forms of operator new for the program or module it is linked
// into. They defer to the ordinary operator new, so that a sanitizer's own new and delete
// still pair up.
#include "tests/support/failing_allocation.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace {

std::atomic<std::size_t> largestRefused{0};
std::atomic<void (*)(std::size_t)> observer{nullptr};

bool Refused(std::size_t size) {
  if (void (*observe)(std::size_t) = observer.load(); observe != nullptr) observe(size);
  if (static_cast<std::uint64_t>(size) >= quillon::test_support::RefusedAllocationSize) {
    std::size_t largest = largestRefused.load();
    while (size > largest && !largestRefused.compare_exchange_weak(largest, size)) {
    }
    return true;
  }
  return static_cast<bool>(quillon::sim::TakeFault(quillon::test_support::LibraryAllocationCall));
}

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (Refused(size)) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (Refused(size)) return nullptr;
  try {
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}

namespace quillon::test_support {

std::size_t LargestRefusedAllocation() { return largestRefused.exchange(0); }

void ObserveAllocations(void (*observe)(std::size_t)) { observer.store(observe); }

}  // namespace quillon::test_support
