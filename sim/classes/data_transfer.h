// The share manager of each window, its data request, data package and property set.
#pragma once

#include <string>

#include "platform/abi/datatransfer.h"
#include "sim/classes/apartments.h"
#include "sim/classes/reference.h"

namespace quillon::sim::classes {

// The manager of the window, made on first use; one per window for as long as it is
// referenced.
Ref<abi::IDataTransferManager> ManagerForWindow(HWND window, bool create) noexcept;

// What the data request's handlers put into the data package.
struct ShareData {
  bool handled = false;  // at least one handler was invoked
  std::u16string title;
  bool titleSet = false;
  std::u16string description;
  bool descriptionSet = false;
  bool itemsSet = false;
  Ref<abi::IIterable<abi::IStorageItem*>> items;
  bool failed = false;          // the request was failed with a text
  bool detachedInside = false;  // a handler was detached while the request ran
  std::u16string failureText;
};

// The exit status of a process whose data-request handler returned a failure.
inline constexpr int HandlerFailureExit = 0x4F;

// Raises the data request through the handlers of the window's manager, on this thread.
ShareData RequestShareData(HWND window);
// Where the data request of the window is to be raised: the home of its manager's first
// handler (the library attaches one), any thread when it has none.
HandlerHome DataRequestHome(HWND window) noexcept;

// The share sheet for the window, as ShowShareUIForWindow shows it.
HRESULT ShowShareSheet(HWND window) noexcept;

}  // namespace quillon::sim::classes

namespace quillon::sim::classes {

// The share sheet's mode back to its default.
void ResetShareSheet();

}  // namespace quillon::sim::classes
