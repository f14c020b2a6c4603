/*
 * Turns a module's host path from the environment into its Windows form.
 */
#include "tests/support/wine/modules.h"

#include <windows.h>

namespace quillon::wine_tier {

std::wstring ModulePathFromEnvironment(const wchar_t* variable) {
  const DWORD size = GetEnvironmentVariableW(variable, nullptr, 0);
  if (size == 0) return {};
  std::wstring path(size, L'\0');
  // For "/a" the first call gives 3, counting the terminator, and this one 2, so resize drops it.
  path.resize(GetEnvironmentVariableW(variable, path.data(), size));
  if (!path.empty() && path.front() == L'/') {
    for (wchar_t& unit : path) {
      if (unit == L'/') unit = L'\\';
    }
    path.insert(0, L"Z:");
  }
  return path;
}

}  // namespace quillon::wine_tier
