// The modules under test: where the build put them, in the Windows form through which
// Wine reaches them, and their exports as typed functions.
#pragma once

#include <windows.h>

#include <string>

namespace quillon::wine_tier {

// The Windows path of the module named by an environment variable that holds its host
// path ("/a/b.dll" is "Z:\a\b.dll", Wine's default mapping); empty when the variable is unset.
std::wstring ModulePathFromEnvironment(const wchar_t* variable);

// An export's address as the function type it has. The cast goes through void(*)(),
// which GCC accepts as a deliberate change of function type.
template <class Function>
Function ExportAs(FARPROC address) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

}  // namespace quillon::wine_tier
