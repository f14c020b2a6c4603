// Calls a function with its 32-bit arguments pushed by hand: measuring what the callee left
// on the stack (nothing under the standard calling convention, where the callee removes its
// arguments; all of them under the C convention), or with the stack pointer at a chosen
// distance from a 16-byte boundary, since the x86 convention promises only 4 bytes and a
// caller built by an MSVC compiler, or the system's thread pool, keeps no more.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>

namespace quillon::wine_tier {

struct MeasuredCall {
  int result;
  unsigned bytesLeftOnStack;
};

MeasuredCall CallPushingArguments(FARPROC function, std::initializer_list<std::uintptr_t> arguments);

// The function's result, called with the stack pointer at the call (its first argument's
// address) offset bytes past a 16-byte boundary: 0, 4, 8 or 12.
int CallWithStackOffset(FARPROC function, std::initializer_list<std::uintptr_t> arguments, unsigned offset);

// A function that returns how far past a 16-byte boundary its first argument lies: where
// the stack pointer was at its call.
FARPROC StackOffsetProbe();

}  // namespace quillon::wine_tier
