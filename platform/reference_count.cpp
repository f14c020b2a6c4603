#include "platform/reference_count.h"

#include <new>

#include "platform/process.h"

namespace quillon::platform {

WeakReferenceRecord::WeakReferenceRecord(abi::IInspectable* target, ULONG strongCount) noexcept
    : strong_(strongCount), target_(target) {}

HRESULT QUILLON_STDCALL WeakReferenceRecord::QueryInterface(REFIID riid, void** object) noexcept {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!abi::SameIid(riid, abi::IidOf<abi::IUnknown>) && !abi::SameIid(riid, abi::IidOf<abi::IWeakReference>)) {
    return E_NOINTERFACE;
  }
  *object = static_cast<abi::IWeakReference*>(this);
  AddRef();
  return S_OK;
}

ULONG QUILLON_STDCALL WeakReferenceRecord::AddRef() noexcept { return weak_.Increment(); }

ULONG QUILLON_STDCALL WeakReferenceRecord::Release() noexcept {
  const ULONG count = weak_.Decrement();
  if (count == 0) delete this;
  return count;
}

HRESULT QUILLON_STDCALL WeakReferenceRecord::Resolve(REFIID riid, abi::IInspectable** objectReference) noexcept {
  if (objectReference == nullptr) return E_POINTER;
  *objectReference = nullptr;
  // A dying object is never revived or touched.
  if (!strong_.IncrementUnlessZero()) return S_OK;
  const HRESULT result = target_->QueryInterface(riid, reinterpret_cast<void**>(objectReference));
  target_->Release();
  return result;
}

ReferenceCount::~ReferenceCount() {
  if (record_ != nullptr) record_->Release();
}

// Decrements are acquire-release, so the destroying thread sees every earlier write.
// Loads of the word acquire, so that a record made on another thread is seen complete.
ULONG ReferenceCount::Increment() noexcept {
  std::uintptr_t word = word_.load(std::memory_order_acquire);
  for (;;) {
    if (IsRecord(word)) return RecordOf(word)->IncrementStrong();
    if (word == MostStrong) FailFast();  // one more would read as a record's address
    if (word_.compare_exchange_weak(word, word + 1, std::memory_order_acquire)) {
      return static_cast<ULONG>(word + 1);
    }
  }
}

ULONG ReferenceCount::Decrement() noexcept {
  std::uintptr_t word = word_.load(std::memory_order_acquire);
  for (;;) {
    if (IsRecord(word)) {
      const ULONG count = RecordOf(word)->DecrementStrong();
      if (count == 0) word_.store(1, std::memory_order_relaxed);
      return count;
    }
    if (word == 0) FailFast();  // released more often than referenced
    if (word_.compare_exchange_weak(word, word - 1, std::memory_order_acq_rel)) {
      if (word != 1) return static_cast<ULONG>(word - 1);
      word_.store(1, std::memory_order_relaxed);
      return 0;
    }
  }
}

HRESULT ReferenceCount::GetWeakReference(abi::IInspectable* target, abi::IWeakReference** weakReference) noexcept {
  if (weakReference == nullptr) return E_POINTER;
  *weakReference = nullptr;
  std::uintptr_t word = word_.load(std::memory_order_acquire);
  WeakReferenceRecord* made = nullptr;
  while (!IsRecord(word)) {
    if (made == nullptr) {
      made = new (std::nothrow) WeakReferenceRecord(target, 0);
      if (made == nullptr) return E_OUTOFMEMORY;
    }
    made->SetStrong(static_cast<ULONG>(word));
    // Release ordering publishes the record's contents to whoever reads the word.
    if (word_.compare_exchange_weak(word, WordOf(made), std::memory_order_acq_rel, std::memory_order_acquire)) {
      record_ = made;  // the object's own hold: the record's first weak count
      made->AddRef();  // the caller's
      *weakReference = made;
      return S_OK;
    }
  }
  // Another thread made the record first.
  if (made != nullptr) made->Release();
  WeakReferenceRecord* record = RecordOf(word);
  record->AddRef();
  *weakReference = record;
  return S_OK;
}

}  // namespace quillon::platform
