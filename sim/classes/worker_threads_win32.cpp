// Under Wine the pool's code is the provider DLL's. Its threads run that code until the
// process ends and are never waited for, which DllMain could only do under the loader lock:
// so the DLL pins itself before the first one starts, and a FreeLibrary leaves it mapped
// under them. The process's end stops the threads before any DLL is told of it (an exit
// hook would run in DllMain, under the loader lock: there is none).
#include <windows.h>

#include <bit>
#include <cstdint>

#include "sim/classes/workers.h"

namespace quillon::sim::classes {

std::size_t CoresOfProcess() noexcept {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == FALSE || process == 0) return 1;
  return static_cast<std::size_t>(std::popcount(static_cast<std::uint64_t>(process)));
}

void PrepareForWorkers(const WorkerPoolHooks&) noexcept {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&CoresOfProcess), &module);
}

}  // namespace quillon::sim::classes
