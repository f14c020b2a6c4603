// A stand-in platform object that counts its references and writes "release <name>" to
// the simulation's journal when the last one goes, so that the order in which the library
// lets go of its objects is visible. The test owns it; it is never freed by Release.
#pragma once

#include <string>
#include <utility>

#include "platform/abi/base.h"
#include "sim/core/journal.h"
#include "tests/support/fake_object.h"

namespace quillon::test_support {

class CountedFake final : public FakeObject<abi::IInspectable> {
 public:
  // Starts with the one reference that the test hands over.
  explicit CountedFake(std::string name) : FakeObject(std::move(name)) {}

  // Stands in for any interface whose holder only ever calls IUnknown on it.
  template <class Interface>
  Interface* As() {
    return reinterpret_cast<Interface*>(static_cast<abi::IInspectable*>(this));
  }

 private:
  void LastReleased() override { sim::Note("release " + Name()); }
};

}  // namespace quillon::test_support
