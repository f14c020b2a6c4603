// Quillon.dll's own operator new and delete, in all their forms, over the process heap.
// The library allocates only through new (std::nothrow) and checks for null; with these in
// the module nothing reaches the C++ runtime's throwing allocation, so neither the exception
// runtime nor the thread library it needs is linked in. The one object of the C++ runtime
// that the library uses, std::nothrow, is defined here as well, so that the DLL links no
// C++ runtime at all. Built into the PE DLL only: natively the system's allocator stays, so
// that sanitizers see every allocation.
#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/process.h"
#include "platform/types.h"

namespace {

void* Allocate(std::size_t size) noexcept { return HeapAlloc(GetProcessHeap(), 0, size); }

void Free(void* block) noexcept {
  if (block != nullptr) HeapFree(GetProcessHeap(), 0, block);
}

// The heap aligns to 8 bytes on 32-bit Windows; stricter alignment over-allocates and keeps
// the heap's own block just below the aligned one.
void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
  const std::size_t align = static_cast<std::size_t>(alignment);
  const std::size_t extra = align + sizeof(void*);
  if (size > SIZE_MAX - extra) return nullptr;
  void* const block = Allocate(size + extra);
  if (block == nullptr) return nullptr;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
  void** const aligned = reinterpret_cast<void**>((start + align - 1) & ~(align - 1));
  aligned[-1] = block;
  return aligned;
}

void FreeAligned(void* aligned) noexcept {
  if (aligned != nullptr) Free(static_cast<void**>(aligned)[-1]);
}

// The library never uses the throwing forms; should anything reach one and the heap be
// exhausted, there is no exception to throw and no caller that checks, so stop.
void* AllocateOrStop(std::size_t size) noexcept {
  void* const block = Allocate(size);
  if (block == nullptr) quillon::platform::FailFast();
  return block;
}

void* AllocateAlignedOrStop(std::size_t size, std::align_val_t alignment) noexcept {
  void* const block = AllocateAligned(size, alignment);
  if (block == nullptr) quillon::platform::FailFast();
  return block;
}

}  // namespace

// The tag of the non-throwing forms, which the C++ runtime would otherwise bring.
namespace std {
const nothrow_t nothrow{};
}

void* operator new(std::size_t size) { return AllocateOrStop(size); }
void* operator new[](std::size_t size) { return AllocateOrStop(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAlignedOrStop(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAlignedOrStop(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}

void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete(void* block, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { FreeAligned(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { FreeAligned(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { FreeAligned(block); }
