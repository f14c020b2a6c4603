// Runtime strings with the platform's semantics: null is the empty string; a reference
// string lives in its caller's header and needs its terminator at [length]; duplicating a
// reference string makes a real copy; a real string is shared by count.
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/runtime_api.h"
#include "platform/text.h"
#include "sim/core/faults.h"
#include "sim/core/journal.h"
#include "sim/core/text.h"
#include "sim/runtime/control.h"
#include "sim/runtime/state.h"

namespace {

constexpr std::uint32_t ReferenceMagic = 0x52464552;  // a string in a caller's header
constexpr std::uint32_t HeapMagic = 0x50414548;       // a string of its own

// The common start of both kinds, so that a handle can be read before its kind is known. text
// points into the caller's memory for a reference string, and at the string's own buffer
// otherwise.
struct StringHead {
  std::uint32_t magic;
  std::uint32_t length;
  const char16_t* text;
};
static_assert(sizeof(StringHead) <= sizeof(quillon::abi::HSTRING_HEADER));

// head must stay the first member: the same handle is cast to StringHead and, once its magic is
// known, to HeapString.
struct HeapString {
  StringHead head;
  std::atomic<std::uint32_t> count;
  // Only the start of the text: the block is allocated to hold length + 1 units here.
  char16_t buffer[1];
};

// Counts heap blocks, not handles: sharing a heap string by count leaves it unchanged.
std::atomic<std::size_t> liveStrings{0};

// Null passes through as the empty string, so callers check for it; a handle whose magic is
// neither kind ends the process.
StringHead* HeadOf(quillon::abi::HSTRING string) {
  auto* head = reinterpret_cast<StringHead*>(string);
  if (head != nullptr && head->magic != ReferenceMagic && head->magic != HeapMagic) {
    std::fprintf(stderr, "sim: not a runtime string: %p\n", static_cast<void*>(string));
    std::abort();
  }
  return head;
}

HRESULT MakeHeapString(const char16_t* text, UINT32 length, quillon::abi::HSTRING* string) {
  // Three units take 4 * 2 = 8 bytes after the offset. Widening length before adding 1 keeps the
  // largest UINT32 from wrapping to 0.
  void* block = std::malloc(offsetof(HeapString, buffer) + (static_cast<std::size_t>(length) + 1) * sizeof(char16_t));
  if (block == nullptr) return E_OUTOFMEMORY;
  auto* made = new (block) HeapString;
  std::memcpy(made->buffer, text, length * sizeof(char16_t));
  made->buffer[length] = u'\0';
  made->head = {HeapMagic, length, made->buffer};
  made->count.store(1, std::memory_order_relaxed);
  liveStrings.fetch_add(1, std::memory_order_relaxed);
  *string = reinterpret_cast<quillon::abi::HSTRING>(made);
  return S_OK;
}

}  // namespace

extern "C" {

HRESULT QUILLON_STDCALL WindowsCreateString(PCWSTR text, UINT32 length, quillon::abi::HSTRING* string) {
  if (string == nullptr) return E_INVALIDARG;
  *string = nullptr;
  // Taken before the exit for length 0, so a planned failure also reaches a request for the empty
  // string.
  if (const quillon::sim::Fault fault = quillon::sim::TakeFault("WindowsCreateString")) return fault.failure;
  if (length == 0) return S_OK;
  if (text == nullptr) return E_POINTER;
  return MakeHeapString(text, length, string);
}

HRESULT QUILLON_STDCALL WindowsCreateStringReference(PCWSTR text, UINT32 length, quillon::abi::HSTRING_HEADER* header,
                                                     quillon::abi::HSTRING* string) {
  if (string == nullptr || header == nullptr) return E_INVALIDARG;
  *string = nullptr;
  if (const quillon::sim::Fault fault = quillon::sim::TakeFault("WindowsCreateStringReference")) return fault.failure;
  if (length == 0) return S_OK;
  if (text == nullptr) return E_POINTER;
  // Read as the system reads it, at any address.
  if (quillon::platform::LoadUnit(text, length) != u'\0') return E_INVALIDARG;
  // Built inside the caller's header with nothing allocated or copied, so header and text must
  // both outlive the handle.
  auto* head = new (header) StringHead{ReferenceMagic, length, text};
  *string = reinterpret_cast<quillon::abi::HSTRING>(head);
  return S_OK;
}

HRESULT QUILLON_STDCALL WindowsDeleteString(quillon::abi::HSTRING string) {
  StringHead* head = HeadOf(string);
  if (head == nullptr || head->magic == ReferenceMagic) return S_OK;
  auto* heap = reinterpret_cast<HeapString*>(head);
  // fetch_sub gives the count before the decrement: of two holders, the first sees 2 and leaves,
  // the second sees 1 and frees. The acquire-release order makes the other holders' earlier
  // accesses complete before the block goes.
  if (heap->count.fetch_sub(1, std::memory_order_acq_rel) != 1) return S_OK;
  try {
    // The journal entry needs the text, so it is written before the block is freed.
    quillon::sim::Note("delete-string ", quillon::sim::Utf8({heap->buffer, heap->head.length}));
  } catch (...) {
    // The event is left out; the string is deleted all the same.
  }
  heap->head.magic = 0;
  std::free(heap);
  liveStrings.fetch_sub(1, std::memory_order_relaxed);
  return S_OK;
}

HRESULT QUILLON_STDCALL WindowsDuplicateString(quillon::abi::HSTRING string, quillon::abi::HSTRING* newString) {
  if (newString == nullptr) return E_INVALIDARG;
  *newString = nullptr;
  if (const quillon::sim::Fault fault = quillon::sim::TakeFault("WindowsDuplicateString")) return fault.failure;
  StringHead* head = HeadOf(string);
  if (head == nullptr) return S_OK;
  // The copy has its own block and count, so it may outlive the header and text it came from.
  if (head->magic == ReferenceMagic) return MakeHeapString(head->text, head->length, newString);
  // The caller's own reference keeps the block alive during the increment, so relaxed order is
  // enough. Both handles are then the same pointer, and each needs its own WindowsDeleteString.
  reinterpret_cast<HeapString*>(head)->count.fetch_add(1, std::memory_order_relaxed);
  *newString = string;
  return S_OK;
}

HRESULT QUILLON_STDCALL WindowsCompareStringOrdinal(quillon::abi::HSTRING string1, quillon::abi::HSTRING string2,
                                                    INT32* result) {
  if (result == nullptr) return E_INVALIDARG;
  *result = 0;
  if (const quillon::sim::Fault fault = quillon::sim::TakeFault("WindowsCompareStringOrdinal")) return fault.failure;
  UINT32 length1 = 0;
  UINT32 length2 = 0;
  // A null handle reads as length 0, so it compares equal to another null and below a string with
  // text.
  const char16_t* text1 = WindowsGetStringRawBuffer(string1, &length1);
  const char16_t* text2 = WindowsGetStringRawBuffer(string2, &length2);
  // With "ab" and "abc" the two common units match, so the lengths decide and the result is -1.
  const UINT32 common = length1 < length2 ? length1 : length2;
  // A reference string's text may lie at any address.
  for (UINT32 i = 0; i < common; ++i) {
    const char16_t unit1 = quillon::platform::LoadUnit(text1, i);
    const char16_t unit2 = quillon::platform::LoadUnit(text2, i);
    // Units compare by numeric value, without case folding or locale: "Z" (0x5A) sorts before "a"
    // (0x61).
    if (unit1 != unit2) {
      *result = unit1 < unit2 ? -1 : 1;
      return S_OK;
    }
  }
  *result = length1 == length2 ? 0 : (length1 < length2 ? -1 : 1);
  return S_OK;
}

// The pointer is borrowed from the string and must not be used after it is deleted; for null it is
// a static empty text, not a null pointer.
PCWSTR QUILLON_STDCALL WindowsGetStringRawBuffer(quillon::abi::HSTRING string, UINT32* length) {
  const StringHead* head = HeadOf(string);
  if (length != nullptr) *length = head == nullptr ? 0 : head->length;
  return head == nullptr ? u"" : head->text;
}

}  // extern "C"

namespace quillon::sim {

std::size_t LiveStrings() { return liveStrings.load(std::memory_order_relaxed); }

}  // namespace quillon::sim
