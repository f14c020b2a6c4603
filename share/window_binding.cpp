#include "share/window_binding.h"

#include <new>

#include "platform/process.h"

namespace quillon::share {

WindowBinding* WindowBinding::Create(HWND window) noexcept { return new (std::nothrow) WindowBinding(window); }

ULONG WindowBinding::Release() noexcept {
  const ULONG before = count_.fetch_sub(1, std::memory_order_acq_rel);
  if (before == 0) platform::FailFast();
  if (before == 1) delete this;
  return before - 1;
}

void WindowBindings::Clear() noexcept {
  WindowBinding* binding = nullptr;
  {
    platform::LockHeld held(lock_);
    binding = first_;
    first_ = nullptr;
  }
  while (binding != nullptr) {
    WindowBinding* next = binding->next_;
    binding->manager.Reset();
    binding->Release();
    binding = next;
  }
}

WindowBinding* WindowBindings::FindHeld(HWND window) const noexcept {
  for (WindowBinding* binding = first_; binding != nullptr; binding = binding->next_) {
    if (binding->window_ == window) return binding;
  }
  return nullptr;
}

WindowBinding* WindowBindings::Find(HWND window) const noexcept {
  platform::LockHeld held(lock_);
  WindowBinding* found = FindHeld(window);
  if (found != nullptr) found->AddRef();
  return found;
}

bool WindowBindings::Add(WindowBinding* binding) noexcept {
  platform::LockHeld held(lock_);
  if (FindHeld(binding->window_) != nullptr) return false;
  binding->AddRef();
  binding->next_ = first_;
  first_ = binding;
  return true;
}

}  // namespace quillon::share
