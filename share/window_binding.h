// The data-request handler's binding to the share manager of one window, and the table of
// every window bound so far. The platform raises the data request only on the manager of
// the window whose sheet is shown, so each window gets its own binding, once.
#pragma once

#include <cstddef>

#include "platform/abi/datatransfer.h"
#include "platform/counter.h"
#include "platform/interface_holder.h"
#include "platform/lock.h"
#include "share/share_request.h"

namespace quillon::share {

class WindowBinding {
 public:
  // With the caller's one reference; null when memory runs out.
  static WindowBinding* Create(HWND window) noexcept;

  WindowBinding(const WindowBinding&) = delete;
  WindowBinding& operator=(const WindowBinding&) = delete;

  ULONG AddRef() noexcept { return count_.Increment(); }
  ULONG Release() noexcept;

  HWND Window() const noexcept { return window_; }

  // A sheet of share is about to be shown on this window: its data request answers with
  // share. Sheets shown before whose requests have not come yet answer with it too. False,
  // awaiting nothing, when a newer share has replaced share: its walk shows no sheet, and
  // a sheet of the newer share never answers with the older one's data.
  bool AwaitDataRequest(ShareRequest& share) noexcept;
  // The share a data request answers with, with a reference for the caller, or null when
  // no sheet of this library waits for its data (the host's own sheet, or another
  // library's). The binding lets go of the share once every sheet shown has had its answer,
  // so that a window keeps no share, and no data, after its sheet.
  ShareRequest* TakeForDataRequest() noexcept;
  // The sheet awaited last could not be shown: it will ask for nothing.
  void ShowingFailed() noexcept;

  // The window's manager, which holds the handler, which holds this binding: the table
  // breaks that circle at unload by letting go of the manager.
  platform::InterfaceHolder<abi::IDataTransferManager> manager;
  abi::EventRegistrationToken token{};

 private:
  friend class WindowBindings;
  explicit WindowBinding(HWND window) noexcept : window_(window) {}
  ~WindowBinding();

  platform::Counter<> count_;
  const HWND window_;
  WindowBinding* next_ = nullptr;  // in the table's chain, changed under its lock only
  platform::Lock lock_;            // for the two below, never held while calling out
  ShareRequest* awaited_ = nullptr;
  unsigned sheetsWaiting_ = 0;
};

// Every window bound, for the life of the loaded library, in a hash table: finding a
// window takes the same time however many are bound. Bindings are only added until the
// teardown clears the table; the lock is held for the table alone, never while the platform
// is called or memory allocated. Process-wide state: nothing destroys it but Clear.
class WindowBindings {
 public:
  enum class Added { Listed, AlreadyBound, OutOfMemory };

  constexpr WindowBindings() noexcept = default;
  WindowBindings(const WindowBindings&) = delete;
  WindowBindings& operator=(const WindowBindings&) = delete;

  // Lets go of every manager, then of the bindings, and of the table.
  void Clear() noexcept;

  // The binding of the window with a reference for the caller, or null.
  WindowBinding* Find(HWND window) const noexcept;
  // Lists a binding that is complete, taking a reference of its own; AlreadyBound, listing
  // nothing, when the window is bound already.
  Added Add(WindowBinding* binding) noexcept;
  bool Empty() const noexcept {
    platform::LockHeld held(lock_);
    return listed_ == 0;
  }

 private:
  WindowBinding* FindHeld(HWND window) const noexcept;
  std::size_t Slot(HWND window) const noexcept;
  void Insert(WindowBinding* binding) noexcept;

  mutable platform::Lock lock_;
  WindowBinding** slots_ = nullptr;
  std::size_t slotCount_ = 0;  // 0 or a power of two of at least MinimumSlots
  unsigned slotShift_ = 0;     // 32 less the power
  std::size_t listed_ = 0;
};

}  // namespace quillon::share
