// An owning interface pointer for the simulation's own use: one counted reference, or none.
// It has the verbs of the library's platform::InterfaceHolder but is a class of its own on
// purpose: a fault in the library's holder must not be cancelled out by the same fault in
// the platform it is tested against. Unlike that holder it can be copied, which takes a
// reference of its own.
#pragma once

#include <utility>

namespace quillon::sim::classes {

template <class Interface>
class Ref {
 public:
  Ref() noexcept = default;
  // Takes over a reference that the caller owns.
  explicit Ref(Interface* adopted) noexcept : object_(adopted) {}
  Ref(const Ref& other) noexcept : object_(other.object_) {
    if (object_ != nullptr) object_->AddRef();
  }
  Ref(Ref&& other) noexcept : object_(other.Detach()) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() { Reset(); }

  // Empties the holder, then releases what it held.
  void Reset() noexcept { Attach(nullptr); }

  // Stores an owned reference first, then releases the old one, so a re-entrant Release
  // never sees the old pointer.
  void Attach(Interface* adopted) noexcept {
    Interface* old = std::exchange(object_, adopted);
    if (old != nullptr) old->Release();
  }

  // Stores a new reference of its own to a borrowed object.
  void CopyFrom(Interface* borrowed) noexcept {
    if (borrowed != nullptr) borrowed->AddRef();
    Attach(borrowed);
  }

  // Hands the reference to the caller, who must release it.
  [[nodiscard]] Interface* Detach() noexcept { return std::exchange(object_, nullptr); }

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

 private:
  Interface* object_ = nullptr;
};

}  // namespace quillon::sim::classes
