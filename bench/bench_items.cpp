#include "bench/bench_items.h"

#include "tests/support/fake_storage_item.h"

namespace quillon::bench {

abi::IStorageItem* NewItem() { return new test_support::FakeStorageItem(); }

}  // namespace quillon::bench
