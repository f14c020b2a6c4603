// Calls a function with its 32-bit arguments pushed by hand and measures what the callee
// left on the stack: nothing under the standard calling convention, where the callee
// removes its arguments; all of them under the C convention.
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

}  // namespace quillon::wine_tier
