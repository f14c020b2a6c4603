// The modules under test: where the build put them, in the Windows form through which
// Wine reaches them, and their exports as typed functions.
#pragma once

#include <windows.h>

#include <string>

namespace quillon::wine_tier {

// The Windows path of the module named by an environment variable that holds its host
// path ("/a/b.dll" is "Z:\a\b.dll", Wine's default mapping); empty when the variable is unset.
std::wstring ModulePathFromEnvironment(const wchar_t* variable);

// Names the build's modules in the environment where ctest has not (QUILLON_DLL,
// QUILLON_SIM_PROVIDER), so that a test program run by hand finds them too, and so do the
// children it starts. Inline: the paths are the compile definitions of each program.
inline void NameTheBuildsModules() {
  [[maybe_unused]] const auto name = [](const char* variable, const char* path) {
    if (GetEnvironmentVariableA(variable, nullptr, 0) == 0) SetEnvironmentVariableA(variable, path);
  };
#if defined(QUILLON_DLL_PATH)
  name("QUILLON_DLL", QUILLON_DLL_PATH);
#endif
#if defined(QUILLON_SIM_PROVIDER_PATH)
  name("QUILLON_SIM_PROVIDER", QUILLON_SIM_PROVIDER_PATH);
#endif
}

// An export's address as the function type it has. The cast goes through void(*)(),
// which GCC accepts as a deliberate change of function type.
template <class Function>
Function ExportAs(FARPROC address) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

}  // namespace quillon::wine_tier
