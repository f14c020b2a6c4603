// An owning interface pointer for the simulation's own use: one counted reference, or none.
#pragma once

#include <utility>

namespace quillon::sim::classes {

template <class Interface>
class Ref {
 public:
  Ref() noexcept = default;
  // Takes over a reference the caller owns.
  static Ref Adopt(Interface* owned) noexcept {
    Ref made;
    made.object_ = owned;
    return made;
  }
  // Takes a reference of its own to a borrowed object.
  static Ref Copy(Interface* borrowed) noexcept {
    if (borrowed != nullptr) borrowed->AddRef();
    return Adopt(borrowed);
  }
  Ref(const Ref& other) noexcept : object_(other.object_) {
    if (object_ != nullptr) object_->AddRef();
  }
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() { Reset(); }

  // Empties first, then releases, so a re-entrant Release never sees the old pointer.
  void Reset() noexcept {
    Interface* old = std::exchange(object_, nullptr);
    if (old != nullptr) old->Release();
  }
  Interface* Detach() noexcept { return std::exchange(object_, nullptr); }
  // Hands out a new reference for an out-parameter.
  Interface* CopyOut() const noexcept {
    if (object_ != nullptr) object_->AddRef();
    return object_;
  }
  Interface* Get() const noexcept { return object_; }
  Interface* operator->() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

 private:
  Interface* object_ = nullptr;
};

}  // namespace quillon::sim::classes
