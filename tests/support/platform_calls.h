// The platform calls a scenario made, in order, as the library's steps name them: the
// simulation's call order without the string and memory helpers every step uses, and
// each activation under its class's name alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sim/core/faults.h"

namespace quillon::test_support {

inline std::vector<std::string> PlatformCalls() {
  constexpr std::string_view Helpers[] = {
      "WindowsCreateString",    "WindowsCreateStringReference",
      "WindowsDuplicateString", "WindowsDeleteString",
      "CoTaskMemAlloc",         "CoCreateFreeThreadedMarshaler",
      "GetModuleHandleExW",     "RoGetActivationFactory",
      "RoActivateInstance",     "ActivateInstance",
      "LibraryAllocation",
  };
  std::vector<std::string> calls;
  for (const std::string& call : sim::CallOrder()) {
    bool helper = false;
    for (std::string_view name : Helpers) helper = helper || call == name;
    if (!helper) calls.push_back(call);
  }
  return calls;
}

}  // namespace quillon::test_support
