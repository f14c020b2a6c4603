// A storage item that only counts its references, so tests can see every AddRef and
// Release the collection makes. The test owns the object; its count starts at 1, the
// test's own reference, and a release past zero is reported as a failure.
#pragma once

#include "tests/support/fake_storage_item.h"

namespace quillon::collection_test {

class CountedItem final : public test_support::FakeStorageItem {
 public:
  // Whether the count ever reached zero: the object would have been destroyed there.
  bool EverDroppedToZero() const { return EverReleasedToZero(); }

 private:
  void LastReleased() override {}
};

}  // namespace quillon::collection_test
