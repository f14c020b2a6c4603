// The four memory functions of the C library, in Quillon.dll, which has no C runtime to
// import them from: the compilers call them for copies, fills and comparisons of their own
// (std::copy and char_traits over the library's arrays and text, GUID comparison, large
// initialisations). Built without the compilers' knowledge of these names, so that no loop
// here is turned back into a call to itself. On x86 forward copies and fills use the string
// instructions, which current processors run at full width; elsewhere (ARM64) plain loops.
#include <cstddef>
#include <cstdint>

#if defined(_M_IX86) || defined(_M_X64) || defined(__i386__) || defined(__x86_64__)
#define QUILLON_STRING_INSTRUCTIONS 1
#endif

#if defined(_MSC_VER) && !defined(__clang__)
#if defined(QUILLON_STRING_INSTRUCTIONS)
#include <intrin.h>
#endif
#pragma function(memcpy, memmove, memset, memcmp)
#endif

namespace {

void CopyForward(unsigned char* to, const unsigned char* from, std::size_t size) noexcept {
#if !defined(QUILLON_STRING_INSTRUCTIONS)
  for (std::size_t i = 0; i < size; ++i) to[i] = from[i];
#elif defined(_MSC_VER) && !defined(__clang__)
  __movsb(to, from, size);
#else
  asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(size) : : "memory");
#endif
}

}  // namespace

extern "C" {

void* memcpy(void* destination, const void* source, std::size_t size) {
  CopyForward(static_cast<unsigned char*>(destination), static_cast<const unsigned char*>(source), size);
  return destination;
}

void* memmove(void* destination, const void* source, std::size_t size) {
  auto* const to = static_cast<unsigned char*>(destination);
  const auto* const from = static_cast<const unsigned char*>(source);
  // Forward unless the destination starts inside the source, where it would overwrite bytes
  // not yet copied.
  if (reinterpret_cast<std::uintptr_t>(to) - reinterpret_cast<std::uintptr_t>(from) >= size) {
    CopyForward(to, from, size);
  } else {
    for (std::size_t left = size; left != 0; --left) to[left - 1] = from[left - 1];
  }
  return destination;
}

void* memset(void* destination, int value, std::size_t size) {
  auto* to = static_cast<unsigned char*>(destination);
#if !defined(QUILLON_STRING_INSTRUCTIONS)
  for (std::size_t i = 0; i < size; ++i) to[i] = static_cast<unsigned char>(value);
#elif defined(_MSC_VER) && !defined(__clang__)
  __stosb(to, static_cast<unsigned char>(value), size);
#else
  asm volatile("rep stosb" : "+D"(to), "+c"(size) : "a"(value) : "memory");
#endif
  return destination;
}

int memcmp(const void* first, const void* second, std::size_t size) {
  const auto* const a = static_cast<const unsigned char*>(first);
  const auto* const b = static_cast<const unsigned char*>(second);
  for (std::size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

}  // extern "C"
