// The strong reference count of a runtime object, with the platform's standard weak
// reference model: the count lives in the object until the first weak reference is asked
// for; from then on it lives in the shared weak-reference record, which outlives the
// object and resolves to nothing once the strong count has reached zero.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>

#include "platform/abi/base.h"
#include "platform/counter.h"

namespace quillon::platform {

class WeakReferenceRecord final : public abi::IWeakReference {
 public:
  WeakReferenceRecord(abi::IInspectable* target, ULONG strongCount) noexcept;

  HRESULT QUILLON_STDCALL QueryInterface(REFIID riid, void** object) noexcept override;
  ULONG QUILLON_STDCALL AddRef() noexcept override;
  ULONG QUILLON_STDCALL Release() noexcept override;
  HRESULT QUILLON_STDCALL Resolve(REFIID riid, abi::IInspectable** objectReference) noexcept override;

  // A count past the largest ULONG fails fast, as one below zero does.
  ULONG IncrementStrong() noexcept { return strong_.Increment(); }
  ULONG DecrementStrong() noexcept { return strong_.Decrement(); }
  void SetStrong(ULONG count) noexcept { strong_.Set(count); }

 private:
  Counter<> strong_;
  Counter<> weak_;
  abi::IInspectable* const target_;
};

class ReferenceCount {
 public:
  ReferenceCount() noexcept = default;
  ReferenceCount(const ReferenceCount&) = delete;
  ReferenceCount& operator=(const ReferenceCount&) = delete;
  // Gives up the object's hold on its weak-reference record, if one was made.
  ~ReferenceCount();

  // A count already at its largest fails fast, as a release below zero does.
  ULONG Increment() noexcept;
  // The new count. At 0 the count has been set back to 1, so that a destructor that adds
  // and drops a reference to itself cannot destroy the object twice.
  ULONG Decrement() noexcept;
  // target is the object's identity, which the record resolves to.
  HRESULT GetWeakReference(abi::IInspectable* target, abi::IWeakReference** weakReference) noexcept;

 private:
  friend struct ReferenceCountProbe;  // tests start a count near its limit

  static constexpr std::uintptr_t RecordMark = std::uintptr_t{1} << (sizeof(std::uintptr_t) * 8 - 1);
  // The largest count: one more would set the marker bit, and a record takes the count
  // over as a ULONG.
  static constexpr std::uintptr_t MostStrong =
      std::min<std::uintptr_t>(RecordMark - 1, std::numeric_limits<ULONG>::max());
  static bool IsRecord(std::uintptr_t word) noexcept { return (word & RecordMark) != 0; }
  static WeakReferenceRecord* RecordOf(std::uintptr_t word) noexcept {
    return reinterpret_cast<WeakReferenceRecord*>(word << 1);
  }
  static std::uintptr_t WordOf(WeakReferenceRecord* record) noexcept {
    return (reinterpret_cast<std::uintptr_t>(record) >> 1) | RecordMark;
  }

  // Either the strong count, or the marked address of the weak-reference record.
  std::atomic<std::uintptr_t> word_{1};
  WeakReferenceRecord* record_ = nullptr;
};

}  // namespace quillon::platform
