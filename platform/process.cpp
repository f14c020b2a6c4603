#include "platform/process.h"

#include <atomic>
#include <cstdlib>

#include "platform/runtime_api.h"

namespace quillon::platform {

namespace {
std::atomic<bool> processTerminating{false};
}

void NoteProcessTermination() noexcept { processTerminating.store(true, std::memory_order_release); }

bool ProcessIsTerminating() noexcept { return processTerminating.load(std::memory_order_acquire); }

void FailFast() noexcept {
#if defined(_WIN32)
  // Past every handler of the host, straight to the system's error reporting (the module has
  // no C runtime whose abort it could call). It does not return; the trap says so.
  RaiseFailFastException(nullptr, nullptr, 0);
#if defined(_MSC_VER) && !defined(__clang__)
  __fastfail(FAST_FAIL_FATAL_APP_EXIT);
#else
  __builtin_trap();
#endif
#else
  std::abort();
#endif
}

void RaiseFatal(HRESULT failure) noexcept {
  RaiseException(static_cast<DWORD>(failure), EXCEPTION_NONCONTINUABLE, 0, nullptr);
  // A non-continuable exception never returns here; should a handler try, stop.
  FailFast();
}

}  // namespace quillon::platform
