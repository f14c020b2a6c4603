// Makes one non-throwing allocation (new (std::nothrow), which the collection and the
// runtime-object base use) fail, to reach every "yields nothing on failure" path.
#pragma once

namespace collection_test {

// While alive, the occurrence-th non-throwing allocation from now (1 = the next) fails.
class FailingAllocation {
 public:
  explicit FailingAllocation(unsigned occurrence);
  ~FailingAllocation();
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;

  // Whether the chosen allocation came and failed.
  bool Happened() const;
};

}  // namespace collection_test
