// The data-request handler's binding to the share manager of one window, and the list of
// every window bound so far. The platform raises the data request only on the manager of
// the window whose sheet is shown, so each window gets its own binding, once.
#pragma once

#include <atomic>

#include "platform/abi/datatransfer.h"
#include "platform/interface_holder.h"
#include "platform/lock.h"
#include "platform/shared_holder.h"
#include "share/share_request.h"

namespace quillon::share {

class WindowBinding {
 public:
  // With the caller's one reference; null when memory runs out.
  static WindowBinding* Create(HWND window) noexcept;

  WindowBinding(const WindowBinding&) = delete;
  WindowBinding& operator=(const WindowBinding&) = delete;

  ULONG AddRef() noexcept { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG Release() noexcept;

  HWND Window() const noexcept { return window_; }

  // The window's manager, which holds the handler, which holds this binding: the list
  // breaks that circle at unload by letting go of the manager.
  platform::InterfaceHolder<abi::IDataTransferManager> manager;
  abi::EventRegistrationToken token{};
  // The share whose sheet this window shows now; a data request answers with it.
  platform::SharedHolder<ShareRequest> shown;

 private:
  friend class WindowBindings;
  explicit WindowBinding(HWND window) noexcept : window_(window) {}
  ~WindowBinding() = default;

  std::atomic<ULONG> count_{1};
  const HWND window_;
  WindowBinding* next_ = nullptr;  // set once, before the binding is listed
};

// Every window bound, for the life of the loaded library. Bindings are only added until the
// teardown clears the list; the lock is held for the list alone, never while the platform is
// called. Process-wide state: nothing destroys it but Clear.
class WindowBindings {
 public:
  constexpr WindowBindings() noexcept = default;
  WindowBindings(const WindowBindings&) = delete;
  WindowBindings& operator=(const WindowBindings&) = delete;

  // Lets go of every manager, then of the bindings.
  void Clear() noexcept;

  // The binding of the window with a reference for the caller, or null.
  WindowBinding* Find(HWND window) const noexcept;
  // Lists a binding that is complete, taking a reference of its own; false, listing
  // nothing, when the window is bound already.
  bool Add(WindowBinding* binding) noexcept;
  bool Empty() const noexcept {
    platform::LockHeld held(lock_);
    return first_ == nullptr;
  }

 private:
  WindowBinding* FindHeld(HWND window) const noexcept;

  mutable platform::Lock lock_;
  WindowBinding* first_ = nullptr;
};

}  // namespace quillon::share
