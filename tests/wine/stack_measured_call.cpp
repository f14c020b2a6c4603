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

namespace {

// Pushes the arguments below a 16-byte boundary and a gap, so that the first lies offset
// bytes past a boundary, calls the function and measures what it left of them.
MeasuredCall CallWithArgumentsAt(FARPROC function, std::initializer_list<std::uintptr_t> arguments, unsigned offset) {
  const std::vector<std::uintptr_t> values(arguments);
  const unsigned argumentBytes = static_cast<unsigned>(values.size() * sizeof(std::uintptr_t));
  unsigned gap = (16u - (argumentBytes + offset) % 16u) % 16u;
  // In: the argument count; out: the bytes the callee removed.
  unsigned countThenRemoved = static_cast<unsigned>(values.size());
  const std::uintptr_t* argumentsThenPushed = values.data();
  int result = 0;
  // The stack pointer is kept in esi, and where the arguments begin in edi, both of which
  // the callee preserves; the arguments are read through a register, never relative to the
  // moving stack pointer.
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
      "movl %%esp, %%edi\n\t"
      "call *%%ebx\n\t"
      "movl %%esp, %%ecx\n\t"
      "subl %%edi, %%ecx\n\t"
      "movl %%esi, %%esp\n\t"
      : "=a"(result), "+c"(countThenRemoved), "+d"(gap), "+D"(argumentsThenPushed)
      : "b"(function)
      : "esi", "memory", "cc");
  return {result, argumentBytes - countThenRemoved};
}

}  // namespace

MeasuredCall CallPushingArguments(FARPROC function, std::initializer_list<std::uintptr_t> arguments) {
  return CallWithArgumentsAt(function, arguments, 0);
}

int CallWithStackOffset(FARPROC function, std::initializer_list<std::uintptr_t> arguments, unsigned offset) {
  return CallWithArgumentsAt(function, arguments, offset).result;
}

}  // namespace quillon::wine_tier
