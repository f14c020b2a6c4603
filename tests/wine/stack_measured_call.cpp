#include "tests/wine/stack_measured_call.h"

#include <vector>

// Written by hand, so that no compiler's frame stands between the call and the reading of
// the stack pointer: the first argument lies just above the return address.
asm(".text\n"
    ".globl _QuillonStackOffsetProbe@0\n"
    "_QuillonStackOffsetProbe@0:\n"
    "  leal 4(%esp), %eax\n"
    "  andl $15, %eax\n"
    "  ret\n");
// Of the standard convention without arguments, as a FARPROC is: it removes nothing.
extern "C" int WINAPI QuillonStackOffsetProbe();

namespace quillon::wine_tier {

FARPROC StackOffsetProbe() { return &QuillonStackOffsetProbe; }

MeasuredCall CallPushingArguments(FARPROC function, std::initializer_list<std::uintptr_t> arguments) {
  const std::vector<std::uintptr_t> values(arguments);
  int result = 0;
  // In: the argument count; out: the bytes the callee left.
  unsigned countThenBytes = static_cast<unsigned>(values.size());
  // The stack pointer is kept in esi, which the callee preserves; the arguments are read
  // through a register, never relative to the moving stack pointer.
  asm volatile(
      "movl %%esp, %%esi\n\t"
      "1:\n\t"
      "testl %%ecx, %%ecx\n\t"
      "jz 2f\n\t"
      "pushl -4(%%edi,%%ecx,4)\n\t"
      "decl %%ecx\n\t"
      "jmp 1b\n\t"
      "2:\n\t"
      "call *%%ebx\n\t"
      "movl %%esi, %%ecx\n\t"
      "subl %%esp, %%ecx\n\t"
      "movl %%esi, %%esp\n\t"
      : "=a"(result), "+c"(countThenBytes)
      : "b"(function), "D"(values.data())
      : "esi", "edx", "memory", "cc");
  return {result, countThenBytes};
}

int CallWithStackOffset(FARPROC function, std::initializer_list<std::uintptr_t> arguments, unsigned offset) {
  const std::vector<std::uintptr_t> values(arguments);
  // Below a 16-byte boundary: a gap, then the arguments, so that the first argument lies
  // offset bytes past a boundary.
  const unsigned argumentBytes = static_cast<unsigned>(values.size() * sizeof(std::uintptr_t));
  unsigned gap = (16u - (argumentBytes + offset) % 16u) % 16u;
  unsigned count = static_cast<unsigned>(values.size());
  int result = 0;
  asm volatile(
      "movl %%esp, %%esi\n\t"
      "andl $-16, %%esp\n\t"
      "subl %%edx, %%esp\n\t"
      "1:\n\t"
      "testl %%ecx, %%ecx\n\t"
      "jz 2f\n\t"
      "pushl -4(%%edi,%%ecx,4)\n\t"
      "decl %%ecx\n\t"
      "jmp 1b\n\t"
      "2:\n\t"
      "call *%%ebx\n\t"
      "movl %%esi, %%esp\n\t"
      : "=a"(result), "+c"(count), "+d"(gap)
      : "b"(function), "D"(values.data())
      : "esi", "memory", "cc");
  return result;
}

}  // namespace quillon::wine_tier
