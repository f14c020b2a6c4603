// The data-request handler's binding to the share manager of one window, and the table of
// every window bound. The platform raises the data request only on the manager of the
// window whose sheet is shown, so each window gets its own binding, for as long as it lives.
#pragma once

#include <cstddef>

#include "platform/abi/datatransfer.h"
#include "platform/counted.h"
#include "platform/interface_holder.h"
#include "platform/lock.h"
#include "platform/types.h"
#include "share/share_request.h"

namespace quillon::share {

// How long after its sheet was shown a share answers a data request: the platform raises a
// sheet's request inside ShowShareUIForWindow or soon after from the window's queue, so a
// request that comes later is for another sheet (the host's own, shown once ours never
// asked), and the share has waited in vain.
inline constexpr ULONGLONG DataRequestWait = 10000;  // milliseconds

class WindowBinding : public platform::Counted<WindowBinding> {
 public:
  // With the caller's one reference; null when memory runs out. homeLastsWithWindow: whether
  // the apartment its handler is attached in, where the platform calls it, lasts as long as
  // the window (the window's own thread's, or the multithreaded apartment).
  static WindowBinding* Create(HWND window, bool homeLastsWithWindow) noexcept;

  HWND Window() const noexcept { return window_; }
  bool HomeLastsWithWindow() const noexcept { return homeLastsWithWindow_; }

  // A sheet of share is about to be shown on this window, at now (milliseconds): its data
  // request answers with share, which the window's mark names from now on. Sheets shown
  // before whose requests have not come yet answer with it too. False, awaiting nothing,
  // when a newer share has replaced share (its walk shows no sheet, and a sheet of the newer
  // share never answers with the older one's data), or when the window cannot be marked.
  bool AwaitDataRequest(ShareRequest& share, ULONGLONG now) noexcept;
  // The share a data request that comes at now answers with, with a reference for the
  // caller. Null when no sheet of this library waits for its data (the host's own sheet, or
  // another library's), and when the window's latest sheet was shown for another share (of
  // another copy of the library) or the request comes later than DataRequestWait after the
  // sheet: in those two cases the binding lets go of the share, whose sheet will not ask any
  // more. The binding lets go of the share, and takes the window's mark off, once every
  // sheet shown has had its answer, so that a window keeps no share, and no data, after its
  // sheet.
  ShareRequest* TakeForDataRequest(ULONGLONG now) noexcept;
  // The sheet awaited last could not be shown: it will ask for nothing.
  void ShowingFailed() noexcept;
  // Lets go of a share whose data request has not come within DataRequestWait.
  void LetGoOfExpired(ULONGLONG now) noexcept;
  // Lets go of the awaited share, whatever its sheets: they will not ask any more.
  void LetGoOfShare() noexcept;
  // The binding's end, once its window is gone or it is replaced: its handler taken off the
  // manager, the manager and any awaited share let go.
  void End() noexcept;

  // The window's manager, which holds the handler, which holds this binding: the table
  // breaks that circle by letting go of the manager.
  platform::InterfaceHolder<abi::IDataTransferManager> manager;
  abi::EventRegistrationToken token{};

 private:
  friend class platform::Counted<WindowBinding>;
  friend class WindowBindings;
  WindowBinding(HWND window, bool homeLastsWithWindow) noexcept
      : window_(window), homeLastsWithWindow_(homeLastsWithWindow) {}
  ~WindowBinding();

  // Hands the awaited share out, with the binding's reference when it was the last sheet's.
  ShareRequest* TakeHeld() noexcept;
  // Whether the latest sheet was shown more than DataRequestWait before now. A time read
  // before a sheet that another thread showed meanwhile is not past it.
  bool WaitedTooLong(ULONGLONG now) const noexcept { return now > shownAt_ && now - shownAt_ > DataRequestWait; }
  // The awaited share and its sheets, taken out under the lock; the caller releases it.
  ShareRequest* DropHeld() noexcept;

  const HWND window_;
  const bool homeLastsWithWindow_;
  WindowBinding* next_ = nullptr;  // in the table's chain, changed under its lock only
  // For the three below and the window's mark of the share shown, so that a data request
  // reads the mark and the awaited share as one. Held while the window's properties are
  // read and written, which calls nothing of the library's; never held while calling out
  // otherwise.
  platform::Lock lock_;
  ShareRequest* awaited_ = nullptr;
  unsigned sheetsWaiting_ = 0;
  ULONGLONG shownAt_ = 0;
};

// Every window bound, in a hash table: finding a window takes the same time however many
// are bound. A binding leaves when its window is gone: when the library meets the window's
// handle again, and by a sweep that each binding lookup moves on by a few bindings and that
// runs over the whole table before it grows, so that a table of windows long destroyed
// neither grows nor holds their managers. The lock is held for the table alone, never while
// the platform is called or memory allocated. Process-wide state: nothing destroys it but
// Clear.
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
  // Takes a binding out of the table; true when it was listed, its reference then the
  // caller's.
  bool Remove(WindowBinding* binding) noexcept;
  // Looks at the next bindings of the table, until it has looked at bindings of them or
  // passed over chains of its chains: each whose window is gone is removed and ended, and
  // each share that waited in vain let go.
  void Sweep(std::size_t bindings, std::size_t chains, ULONGLONG now) noexcept;
  // Whether the next binding listed would make the table grow.
  bool Full() const noexcept;

  bool Empty() const noexcept {
    platform::LockHeld held(lock_);
    return listed_ == 0;
  }
  std::size_t Listed() const noexcept {
    platform::LockHeld held(lock_);
    return listed_;
  }
  std::size_t Chains() const noexcept {
    platform::LockHeld held(lock_);
    return chainCount_;
  }
  // The most bindings one lookup walks: how evenly the handles spread over the chains.
  std::size_t LongestChain() const noexcept;

 private:
  WindowBinding* FindHeld(HWND window) const noexcept;
  std::size_t ChainOf(HWND window) const noexcept;
  void Insert(WindowBinding* binding) noexcept;

  mutable platform::Lock lock_;
  WindowBinding** chains_ = nullptr;
  std::size_t chainCount_ = 0;  // 0 or a power of two of at least MinimumChains
  unsigned hashShift_ = 0;      // 32 less the power
  std::size_t listed_ = 0;
  std::size_t sweepAt_ = 0;  // the chain the sweep looks at next
};

}  // namespace quillon::share

extern template class quillon::platform::Counted<quillon::share::WindowBinding>;
