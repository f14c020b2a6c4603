// The base of every object the simulation hands out: one reference count for all faces,
// counted in the live-object table by class, QueryInterface over the faces listed,
// GetIids, and the class name. Primary is the default interface: its pointer is the
// object's identity and what activation hands out. Every face derives from its stub base
// (sim/classes/stubs.h), so a class writes only the slots it simulates.
#pragma once

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/abi/base.h"
#include "platform/face_list.h"
#include "platform/runtime_api.h"
#include "sim/classes/live_objects.h"
#include "sim/classes/stubs.h"
#include "sim/classes/text.h"
#include "sim/core/guarded.h"
#include "sim/core/journal.h"

namespace quillon::sim::classes {

// Whether a class answers IAgileObject: most platform classes do, the share manager not.
enum class Agility { Agile, NotAgile };

template <class Primary, class... Extras>
class ClassObject : public StubOf<Primary>::type, public StubOf<Extras>::type... {
 public:
  ClassObject(const ClassObject&) = delete;
  ClassObject& operator=(const ClassObject&) = delete;

  HRESULT QUILLON_STDCALL QueryInterface(REFIID riid, void** object) noexcept override {
    if (object == nullptr) return E_POINTER;
    *object = FindFace(riid);
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG QUILLON_STDCALL AddRef() noexcept override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG QUILLON_STDCALL Release() noexcept override {
    if (noteReleases_.load(std::memory_order_relaxed)) Note("release ", className_);
    // acq_rel rather than release plus a fence at zero: the same ordering, and one that
    // ThreadSanitizer understands.
    const ULONG before = count_.fetch_sub(1, std::memory_order_acq_rel);
    if (before == 0) {
      std::fprintf(stderr, "sim: %s released more often than referenced\n", className_);
      std::abort();
    }
    if (before == 1) {
      count_.store(1, std::memory_order_relaxed);  // a destructor that AddRefs and Releases cannot free twice
      delete this;
    }
    return before - 1;
  }

  HRESULT QUILLON_STDCALL GetIids(ULONG* iidCount, IID** iids) noexcept override {
    if (iidCount == nullptr || iids == nullptr) return E_POINTER;
    *iidCount = 0;
    *iids = nullptr;
    constexpr ULONG count = 1 + sizeof...(Extras);
    auto* array = static_cast<IID*>(CoTaskMemAlloc(sizeof(IID) * count));
    if (array == nullptr) return E_OUTOFMEMORY;
    const IID listed[count] = {abi::IidOf<Primary>, abi::IidOf<Extras>...};
    for (ULONG i = 0; i < count; ++i) array[i] = listed[i];
    *iidCount = count;
    *iids = array;
    return S_OK;
  }
  HRESULT QUILLON_STDCALL GetRuntimeClassName(abi::HSTRING* className) noexcept override {
    if (className == nullptr) return E_POINTER;
    *className = nullptr;
    return Guarded([&] {
      std::u16string name;
      for (const char* unit = className_; *unit != '\0'; ++unit) name += static_cast<char16_t>(*unit);
      return MakeString(name, className);
    });
  }
  HRESULT QUILLON_STDCALL GetTrustLevel(abi::TrustLevel* level) noexcept override {
    if (level == nullptr) return E_POINTER;
    *level = abi::TrustLevel::BaseTrust;
    return S_OK;
  }

  // While on, every Release is noted in the journal ("release " and the class name), for a
  // test of the order in which a caller lets go of what it was handed.
  void NoteReleases(bool on) noexcept { noteReleases_.store(on, std::memory_order_relaxed); }

  // The default interface, which is also the object's IInspectable.
  Primary* DefaultFace() noexcept { return static_cast<Primary*>(this); }
  const char* ClassName() const noexcept { return className_; }

  // Takes a reference unless the count has already reached zero (for caches that hold
  // the object without a reference).
  bool TryAddRef() noexcept {
    ULONG current = count_.load(std::memory_order_relaxed);
    while (current != 0) {
      if (count_.compare_exchange_weak(current, current + 1, std::memory_order_relaxed)) return true;
    }
    return false;
  }

 protected:
  explicit ClassObject(const char* className, Agility agility = Agility::Agile) noexcept
      : className_(className), agile_(agility == Agility::Agile) {
    NoteObjectCreated(className_);
  }
  virtual ~ClassObject() { NoteObjectDestroyed(className_); }

  // Faces known only inside the simulation (not listed by GetIids).
  virtual void* FindPrivateFace(REFIID) noexcept { return nullptr; }

 private:
  void* FindFace(REFIID riid) noexcept {
    using abi::IidOf;
    using abi::SameIid;
    if (SameIid(riid, IidOf<abi::IUnknown>) || SameIid(riid, IidOf<abi::IInspectable>) ||
        SameIid(riid, IidOf<Primary>)) {
      return static_cast<Primary*>(this);
    }
    if (agile_ && SameIid(riid, IidOf<abi::IAgileObject>)) return static_cast<Primary*>(this);
    void* face = platform::FindListedFace<Extras...>(this, riid);
    return face != nullptr ? face : FindPrivateFace(riid);
  }

  std::atomic<ULONG> count_{1};
  std::atomic<bool> noteReleases_{false};
  const char* const className_;
  const bool agile_;
};

}  // namespace quillon::sim::classes
