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

void FailFast() noexcept { std::abort(); }

void RaiseFatal(HRESULT failure) noexcept {
  RaiseException(static_cast<DWORD>(failure), EXCEPTION_NONCONTINUABLE, 0, nullptr);
  // A non-continuable exception never returns here; should a handler try, stop.
  FailFast();
}

}  // namespace quillon::platform
