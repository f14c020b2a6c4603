// The base of the library's own counted objects that are no runtime objects: AddRef and
// Release over a Counter, the object deleted by the Release that gives up its last
// reference. Derived is the object's own class, which names this base its friend when its
// destructor is private, declares Counted<Derived> an extern template after it and
// instantiates it in its own file.
#pragma once

#include "platform/counter.h"
#include "platform/types.h"

namespace quillon::platform {

template <class Derived>
class Counted {
 public:
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

  ULONG AddRef() noexcept { return count_.Increment(); }
  ULONG Release() noexcept;

 protected:
  // With one reference, its creator's.
  constexpr Counted() noexcept = default;
  ~Counted() = default;

 private:
  Counter<> count_;
};

// Out of line: the class's own file instantiates it once (extern template in its header),
// so that the module has one copy, with the destructor inside it, rather than one at every
// call.
template <class Derived>
ULONG Counted<Derived>::Release() noexcept {
  const ULONG count = count_.Decrement();
  if (count == 0) {
    // A destructor that takes and gives up a reference to its own object then deletes
    // nothing twice.
    count_.Set(1);
    delete static_cast<Derived*>(this);
  }
  return count;
}

}  // namespace quillon::platform
