// Early return on a failed result. Accepts only an HRESULT: a bool or an int that is not
// a result code does not compile.
#pragma once

#include <type_traits>

#include "platform/types.h"

#define QUILLON_RETURN_IF_FAILED(expression)                                          \
  do {                                                                                \
    static_assert(std::is_same_v<std::remove_cvref_t<decltype(expression)>, HRESULT>, \
                  "QUILLON_RETURN_IF_FAILED takes an HRESULT");                       \
    const HRESULT resultOfCall = (expression);                                        \
    if (resultOfCall < 0) return resultOfCall;                                        \
  } while (false)
