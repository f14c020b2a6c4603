// Owns one counted reference to an interface, or nothing. Move-only. The simulation's own
// holder (sim::classes::Ref) has the same verbs and is kept apart on purpose, so that a
// fault here cannot be cancelled out by the same fault in the platform it meets.
#pragma once

#include "platform/abi/base.h"
#include "platform/process.h"

namespace quillon::platform {

template <class Interface>
class InterfaceHolder {
 public:
  InterfaceHolder() noexcept = default;
  // Takes over a reference that the caller owns.
  explicit InterfaceHolder(Interface* adopted) noexcept : object_(adopted) {}
  InterfaceHolder(const InterfaceHolder&) = delete;
  InterfaceHolder& operator=(const InterfaceHolder&) = delete;
  InterfaceHolder(InterfaceHolder&& other) noexcept : object_(other.Detach()) {}
  InterfaceHolder& operator=(InterfaceHolder&& other) noexcept {
    Attach(other.Detach());
    return *this;
  }
  ~InterfaceHolder() {
    Interface* old = Detach();
    if (old != nullptr && !ProcessIsTerminating()) old->Release();
  }

  // Empties the holder, then releases what it held.
  void Reset() noexcept { Attach(nullptr); }

  // Stores an owned reference first, then releases the old one.
  void Attach(Interface* adopted) noexcept {
    Interface* old = object_;
    object_ = adopted;
    if (old != nullptr) old->Release();
  }

  // Stores a new reference of its own to a borrowed object.
  void CopyFrom(Interface* borrowed) noexcept {
    if (borrowed != nullptr) borrowed->AddRef();
    Attach(borrowed);
  }

  // Hands the reference to the caller, who must release it.
  [[nodiscard]] Interface* Detach() noexcept {
    Interface* held = object_;
    object_ = nullptr;
    return held;
  }

  // Hands out a new reference for an out-parameter.
  void CopyTo(Interface** target) const noexcept {
    if (object_ != nullptr) object_->AddRef();
    *target = object_;
  }

  // Empties and releases first, then hands out the address for a request to fill, so a
  // failed request leaves the holder empty.
  Interface** Put() noexcept {
    Reset();
    return &object_;
  }
  void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }

  Interface* Get() const noexcept { return object_; }
  Interface* operator->() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

  // QueryInterface into another holder, which a failure leaves empty; the call's result.
  template <class Other>
  HRESULT QueryTo(InterfaceHolder<Other>& target) const noexcept {
    return object_->QueryInterface(abi::IidOf<Other>, target.PutVoid());
  }

 private:
  Interface* object_ = nullptr;
};

// A call that hands an object out into out failed, or succeeded and handed out nothing.
template <class Interface>
bool FailedOrNull(HRESULT result, const InterfaceHolder<Interface>& out) noexcept {
  return abi::Failed(result) || !out;
}

}  // namespace quillon::platform
