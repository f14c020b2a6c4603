// A counted reference that several threads read and replace at once. A reader takes a
// reference of its own under a short lock; a writer swaps under the lock and releases the
// old object after leaving it, so no Release (which may run any code) runs under the lock.
// Only AddRef is called while the lock is held. A ProcessWideHolder is never destroyed by the
// language: process-wide state, which its part's TearDown empties at unload. A SharedHolder is
// the same holder as a member, releasing what it holds when its owner goes.
#pragma once

#include "platform/interface_holder.h"
#include "platform/lock.h"
#include "platform/process.h"

namespace quillon::platform {

template <class Interface>
class ProcessWideHolder {
 public:
  constexpr ProcessWideHolder() noexcept = default;
  ProcessWideHolder(const ProcessWideHolder&) = delete;
  ProcessWideHolder& operator=(const ProcessWideHolder&) = delete;

  // A reference of the caller's own to what is held now; empty when nothing is.
  InterfaceHolder<Interface> Get() const noexcept {
    LockHeld held(lock_);
    if (object_ != nullptr) object_->AddRef();
    return InterfaceHolder<Interface>(object_);
  }

  // Stores an owned reference first, then releases the old one.
  void Attach(Interface* adopted) noexcept {
    Interface* old = Exchange(adopted);
    if (old != nullptr) old->Release();
  }
  void CopyFrom(Interface* borrowed) noexcept {
    if (borrowed != nullptr) borrowed->AddRef();
    Attach(borrowed);
  }
  // Empties the holder, then releases what it held.
  void Reset() noexcept { Attach(nullptr); }
  // Stores an owned reference and hands the one held before to the caller, in one step.
  [[nodiscard]] Interface* Swap(Interface* adopted) noexcept { return Exchange(adopted); }

  explicit operator bool() const noexcept {
    LockHeld held(lock_);
    return object_ != nullptr;
  }

 private:
  Interface* Exchange(Interface* adopted) noexcept {
    LockHeld held(lock_);
    Interface* old = object_;
    object_ = adopted;
    return old;
  }

  mutable Lock lock_;
  Interface* object_ = nullptr;
};

template <class Interface>
class SharedHolder : public ProcessWideHolder<Interface> {
 public:
  constexpr SharedHolder() noexcept = default;
  ~SharedHolder() {
    // At process exit the other threads were ended wherever they were, perhaps holding the
    // lock: take nothing, release nothing.
    if (ProcessIsTerminating()) return;
    this->Reset();
  }
};

}  // namespace quillon::platform
