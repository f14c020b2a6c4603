// The IUnknown part that every hand-made test object shares: QueryInterface over the faces
// it answers, an atomic reference count that starts at 1 (the creator's reference) and
// never goes below zero, a hook on the last release, and for faces that are IInspectable
// the three calls a fake has nothing to tell about. Portable: the Wine tier builds it too.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/abi/base.h"

namespace quillon::test_support {

// How many fakes exist right now in the program; a test compares it before and after to
// find a fake that its subject never let go of.
inline std::atomic<int>& LiveFakes() {
  static std::atomic<int> live{0};
  return live;
}

namespace fake_detail {

template <class Interface, bool = std::is_base_of_v<abi::IInspectable, Interface>>
class Face : public Interface {};

template <class Interface>
class Face<Interface, true> : public Interface {
 public:
  HRESULT QUILLON_STDCALL GetIids(ULONG* count, IID** iids) noexcept override {
    *count = 0;
    *iids = nullptr;
    return E_NOTIMPL;
  }
  HRESULT QUILLON_STDCALL GetRuntimeClassName(abi::HSTRING* name) noexcept override {
    *name = nullptr;
    return E_NOTIMPL;
  }
  HRESULT QUILLON_STDCALL GetTrustLevel(abi::TrustLevel* level) noexcept override {
    *level = abi::TrustLevel::BaseTrust;
    return E_NOTIMPL;
  }
};

template <class First, class...>
struct FirstOf {
  using Type = First;
};

}  // namespace fake_detail

// Answers IUnknown, IInspectable when the first face is one, and each of Faces, all with
// the one identity of the first face. By default the last release deletes the fake; a fake
// that the test owns overrides LastReleased.
template <class... Faces>
class FakeObject : public fake_detail::Face<Faces>... {
  using Primary = typename fake_detail::FirstOf<Faces...>::Type;
  static constexpr bool Inspectable = std::is_base_of_v<abi::IInspectable, Primary>;

 public:
  FakeObject(const FakeObject&) = delete;
  FakeObject& operator=(const FakeObject&) = delete;

  const std::string& Name() const { return name_; }
  ULONG References() const { return count_.load(std::memory_order_acquire); }
  // Whether the count ever reached zero: an object the test owns would have been destroyed there.
  bool EverReleasedToZero() const { return releasedToZero_.load(std::memory_order_acquire); }
  // Runs on the last release, before LastReleased.
  void WhenReleased(std::function<void()> check) { whenReleased_ = std::move(check); }

  HRESULT QUILLON_STDCALL QueryInterface(REFIID iid, void** object) noexcept override {
    *object = nullptr;
    if (abi::SameIid(iid, abi::IidOf<abi::IUnknown>) ||
        (Inspectable && abi::SameIid(iid, abi::IidOf<abi::IInspectable>))) {
      *object = static_cast<Primary*>(this);
    } else {
      // The first of the faces with this IID.
      (void)((abi::SameIid(iid, abi::IidOf<Faces>) && (*object = static_cast<Faces*>(this))) || ...);
    }
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG QUILLON_STDCALL AddRef() noexcept override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG QUILLON_STDCALL Release() noexcept override {
    ULONG before = count_.load(std::memory_order_relaxed);
    do {
      if (before == 0) {
        ADD_FAILURE() << name_ << " released more often than referenced";
        return 0;
      }
    } while (!count_.compare_exchange_weak(before, before - 1, std::memory_order_acq_rel, std::memory_order_relaxed));
    if (before != 1) return before - 1;
    releasedToZero_.store(true, std::memory_order_release);
    if (whenReleased_) whenReleased_();
    LastReleased();
    return 0;
  }

 protected:
  explicit FakeObject(std::string name = "fake") : name_(std::move(name)) { ++LiveFakes(); }
  virtual ~FakeObject() { --LiveFakes(); }

  virtual void LastReleased() { delete this; }

 private:
  const std::string name_;
  std::atomic<ULONG> count_{1};
  std::atomic<bool> releasedToZero_{false};
  std::function<void()> whenReleased_;
};

}  // namespace quillon::test_support
