// Task memory and the free-threaded marshaler, each with fault injection and a live count.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <set>

#include "platform/runtime_api.h"
#include "sim/core/faults.h"
#include "sim/core/state_table.h"
#include "sim/runtime/control.h"
#include "sim/runtime/state.h"

namespace quillon::sim {

namespace {

// The blocks handed out and not yet freed: what the process holds, which no reset frees.
struct TaskMemory {
  // A set of addresses, so that CoTaskMemFree can tell a block that is still out from a pointer
  // that was never handed out.
  std::set<void*> blocks;
};

StateTable<TaskMemory>& Blocks() { return TableOf<TaskMemory>(); }

// Only the number is read and no other data depends on it, so relaxed ordering is enough.
std::atomic<std::size_t> liveMarshalers{0};

struct MarshalerCalls {
  MarshalerCall last;
};

StateTable<MarshalerCalls>& Calls() { return TableOf<MarshalerCalls>(); }

// Stands in for the platform's free-threaded marshaler: it answers IUnknown and IMarshal,
// and records each IMarshal call so that forwarding can be checked.
class Marshaler final : public abi::IMarshal {
 public:
  Marshaler() { liveMarshalers.fetch_add(1, std::memory_order_relaxed); }
  ~Marshaler() { liveMarshalers.fetch_sub(1, std::memory_order_relaxed); }

  HRESULT QUILLON_STDCALL QueryInterface(REFIID riid, void** object) noexcept override {
    *object = nullptr;
    // One pointer serves both interfaces, because IMarshal derives from IUnknown. Any other
    // request leaves the result null.
    if (!abi::SameIid(riid, abi::IidOf<abi::IUnknown>) && !abi::SameIid(riid, abi::IidOf<abi::IMarshal>)) {
      return E_NOINTERFACE;
    }
    *object = static_cast<abi::IMarshal*>(this);
    AddRef();
    return S_OK;
  }
  ULONG QUILLON_STDCALL AddRef() noexcept override { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG QUILLON_STDCALL Release() noexcept override {
    // The subtraction gives the old count, so the last owner sees 1 and computes 0. The ordering
    // lets the deleting thread see what other owners wrote before they let go. The count is kept
    // in a local because the members are gone after the delete.
    const ULONG count = count_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
  }

  HRESULT QUILLON_STDCALL GetUnmarshalClass(REFIID, void* pv, DWORD destContext, void*, DWORD mshlflags,
                                            CLSID* pCid) noexcept override {
    Record("GetUnmarshalClass", pv, destContext, mshlflags);
    *pCid = CLSID{0x0000033A, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
    return S_OK;
  }
  HRESULT QUILLON_STDCALL GetMarshalSizeMax(REFIID, void* pv, DWORD destContext, void*, DWORD mshlflags,
                                            DWORD* pSize) noexcept override {
    Record("GetMarshalSizeMax", pv, destContext, mshlflags);
    *pSize = 56;
    return S_OK;
  }
  HRESULT QUILLON_STDCALL MarshalInterface(abi::IStream*, REFIID, void* pv, DWORD destContext, void*,
                                           DWORD mshlflags) noexcept override {
    // Succeeds without writing to the stream: what matters here is that the call and its arguments
    // arrived.
    Record("MarshalInterface", pv, destContext, mshlflags);
    return S_OK;
  }
  HRESULT QUILLON_STDCALL UnmarshalInterface(abi::IStream*, REFIID, void** ppv) noexcept override {
    // This call has no object to pass, so the address of the caller's result pointer is recorded
    // in its place.
    Record("UnmarshalInterface", ppv, 0, 0);
    return E_NOTIMPL;
  }
  HRESULT QUILLON_STDCALL ReleaseMarshalData(abi::IStream*) noexcept override {
    Record("ReleaseMarshalData", nullptr, 0, 0);
    return S_OK;
  }
  HRESULT QUILLON_STDCALL DisconnectObject(DWORD reserved) noexcept override {
    // The reserved value lands in the context field: DisconnectObject(7) reads back as context 7.
    Record("DisconnectObject", nullptr, reserved, 0);
    return S_OK;
  }

 private:
  // Overwrites the previous call, so only the latest can be checked. The name is kept as a bare
  // pointer, which works because each caller passes a string literal; a temporary buffer would
  // dangle.
  static void Record(const char* name, void* pointer, DWORD context, DWORD flags) {
    Calls().With([&](MarshalerCalls& calls) { calls.last = {name, pointer, context, flags}; });
  }

  // Starts at one for the creator. CoCreateFreeThreadedMarshaler hands that reference to its
  // caller without another AddRef.
  std::atomic<ULONG> count_{1};
};

}  // namespace

std::size_t LiveTaskAllocations() {
  // Counts blocks, not bytes.
  return Blocks().With([](const TaskMemory& memory) { return memory.blocks.size(); });
}

std::size_t LiveMarshalers() { return liveMarshalers.load(std::memory_order_relaxed); }

MarshalerCall LastMarshalerCall() {
  return Calls().With([](const MarshalerCalls& calls) { return calls.last; });
}

// Clears only the recorded call. The block set and the marshaler count describe things that are
// still alive, and clearing them would make a later CoTaskMemFree of a valid block abort.
void ResetCom() { Calls().Reset(); }

}  // namespace quillon::sim

extern "C" {

void* QUILLON_STDCALL CoTaskMemAlloc(SIZE_T size) {
  if (quillon::sim::TakeFault("CoTaskMemAlloc")) return nullptr;
  // malloc(0) may return null, which a caller would take for a failure, so an empty request still
  // gets one byte and an address of its own.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) return nullptr;
  try {
    quillon::sim::Blocks().With([&](quillon::sim::TaskMemory& memory) { memory.blocks.insert(block); });
    return block;
  } catch (...) {
    // The insertion can throw after the block exists; it is given back, so the caller sees plain
    // null and nothing leaks.
    std::free(block);
    return nullptr;
  }
}

void QUILLON_STDCALL CoTaskMemFree(void* block) {
  if (block == nullptr) return;
  // The address is erased before the memory is freed. The other way round, another thread could be
  // given the same address in between, and its new entry would be the one erased.
  if (quillon::sim::Blocks().With([&](quillon::sim::TaskMemory& memory) { return memory.blocks.erase(block); }) == 0) {
    std::fprintf(stderr, "sim: CoTaskMemFree of memory it did not allocate: %p\n", block);
    std::abort();
  }
  std::free(block);
}

HRESULT QUILLON_STDCALL CoCreateFreeThreadedMarshaler(quillon::abi::IUnknown* outer,
                                                      quillon::abi::IUnknown** marshaler) {
  if (marshaler == nullptr) return E_INVALIDARG;
  *marshaler = nullptr;
  if (outer != nullptr) return E_INVALIDARG;  // the library never aggregates it
  if (const quillon::sim::Fault fault = quillon::sim::TakeFault("CoCreateFreeThreadedMarshaler")) return fault.failure;
  auto* made = new (std::nothrow) quillon::sim::Marshaler();
  if (made == nullptr) return E_OUTOFMEMORY;
  *marshaler = made;
  return S_OK;
}

}  // extern "C"
