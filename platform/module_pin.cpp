#include "platform/module_pin.h"

#include <atomic>

#include "platform/runtime_api.h"

namespace quillon::platform {

namespace {
std::atomic<bool> pinned{false};
}

bool PinModule() noexcept {
  if (pinned.load(std::memory_order_acquire)) return true;
  // Any address inside the module names it; a pin cannot be undone, so a second pin by a
  // racing thread is harmless.
  HMODULE module = nullptr;
  const BOOL done = GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                       reinterpret_cast<LPCWSTR>(&pinned), &module);
  if (done == FALSE) return false;
  pinned.store(true, std::memory_order_release);
  return true;
}

}  // namespace quillon::platform
