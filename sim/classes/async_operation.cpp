/*
 * Numbers operations from 1; the atomic counter keeps concurrent starts distinct.
 */
#include "sim/classes/async_operation.h"

namespace quillon::sim::classes {

unsigned NextOperationId() noexcept {
  static std::atomic<unsigned> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace quillon::sim::classes
