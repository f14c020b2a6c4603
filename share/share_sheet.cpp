#include "share/share_sheet.h"

#include "platform/activation.h"
#include "platform/apartment.h"
#include "platform/handler.h"
#include "platform/library_state.h"
#include "platform/module_pin.h"
#include "platform/runtime_api.h"
#include "share/data_request.h"
#include "share/share_state.h"
#include "share/window_marks.h"

namespace quillon::share {

namespace {

using BindingHolder = platform::InterfaceHolder<WindowBinding>;

// How far the sweep moves on each time a binding is looked up: a few bindings, over a
// bounded stretch of the table, so that shares from live windows clear out the bindings of
// windows long destroyed at a constant cost each.
constexpr std::size_t BindingsSweptPerLookup = 2;
constexpr std::size_t ChainsSweptPerLookup = 64;

bool OnWindowThread(HWND window) noexcept { return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

// Whether a handler attached now keeps its home for as long as the window: attached on the
// window's own thread, or in the multithreaded apartment; not in another thread's
// single-threaded apartment, which ends with that thread.
bool HomeLastsWithWindow(HWND window) noexcept {
  return OnWindowThread(window) || !platform::InSingleThreadedApartment();
}

// The window's binding, as long as it still serves: one whose window is gone (destroyed, its
// handle perhaps a new window's by now) is ended, and so is one made in another thread's
// single-threaded apartment once the window's own thread meets it, since the handler's home
// may have gone with that thread; the window is then bound afresh.
BindingHolder CurrentBinding(HWND window) noexcept {
  BindingHolder bound(state::Share.sheetBindings.Find(window));
  if (!bound || (StillBound(window) && (bound->HomeLastsWithWindow() || !OnWindowThread(window)))) return bound;
  if (state::Share.sheetBindings.Remove(bound.Get())) {
    bound->End();
    bound->Release();  // the table's reference
  }
  bound.Reset();
  return bound;
}

}  // namespace

int BindShareSheet(HWND window) noexcept {
  state::Library.folderStatics.Reset();
  platform::InterfaceHolder<abi::IStorageFolderStatics> folders;
  if (!platform::GetFactory(platform::StorageFolderClass, folders)) return 0;
  state::Library.folderStatics.Attach(folders.Detach());
  platform::InterfaceHolder<abi::IDataTransferManagerInterop> interop;
  if (!platform::GetFactory(platform::DataTransferManagerClass, interop)) return 0;
  if (!BindWindow(interop.Get(), window)) return 0;
  state::Share.transferManagerInterop.Attach(interop.Detach());
  return 1;
}

bool BindWindow(abi::IDataTransferManagerInterop* interop, HWND window) noexcept {
  WindowBindings& bindings = state::Share.sheetBindings;
  const ULONGLONG now = GetTickCount64();
  bindings.Sweep(BindingsSweptPerLookup, ChainsSweptPerLookup, now);
  if (CurrentBinding(window)) return true;
  // Before the table grows, the bindings of windows that are gone make room.
  if (bindings.Full()) bindings.Sweep(bindings.Listed(), bindings.Chains(), now);
  const BindingHolder binding(WindowBinding::Create(window, HomeLastsWithWindow(window)));
  if (!binding) return false;
  if (platform::FailedOrNull(
          interop->GetForWindow(window, abi::IidOf<abi::IDataTransferManager>, binding->manager.PutVoid()),
          binding->manager)) {
    return false;
  }
  // From here the platform can call into the library: its code must stay loaded.
  if (!platform::PinModule()) return false;
  abi::DataRequestedHandler* handler =
      platform::CreateBoundHandler<abi::DataRequestedHandler, OnDataRequested>(binding.Get());
  if (handler == nullptr) return false;
  const HRESULT added = binding->manager->add_DataRequested(handler, &binding->token);
  handler->Release();
  if (abi::Failed(added)) return false;
  // The mark tells this window from a later one with its handle; another thread binding the
  // window meanwhile leaves the same mark.
  if (MarkBound(window)) {
    switch (bindings.Add(binding.Get())) {
      case WindowBindings::Added::Listed:
        return true;
      case WindowBindings::Added::AlreadyBound:
        // Another thread bound the window meanwhile: one handler per window is enough.
        binding->manager->remove_DataRequested(binding->token);
        return true;
      case WindowBindings::Added::OutOfMemory:
        break;
    }
  }
  binding->manager->remove_DataRequested(binding->token);
  return false;
}

void ShowSheetForOwner(ShareRequest& share) noexcept {
  const HWND window = state::Library.ownerWindow.load(std::memory_order_acquire);
  const platform::InterfaceHolder<abi::IDataTransferManagerInterop> interop = state::Share.transferManagerInterop.Get();
  if (!interop || !BindWindow(interop.Get(), window)) return;
  // A newer share may have outrun this walk, binding a new window takes platform calls:
  // a walk replaced by the time it awaits its data request shows no sheet.
  const BindingHolder binding(state::Share.sheetBindings.Find(window));
  if (!binding || !binding->AwaitDataRequest(share, GetTickCount64())) return;
  if (abi::Failed(interop->ShowShareUIForWindow(window))) binding->ShowingFailed();
}

}  // namespace quillon::share
