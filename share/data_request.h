// The share sheet's data request, answered from the share that opened the sheet.
#pragma once

#include "platform/abi/datatransfer.h"
#include "share/window_binding.h"

namespace quillon::share {

// The data request of the sheet shown for the binding's window: the title (a single space
// when empty), the description when not empty, and the items of the share that opened
// the sheet. Sets what it can and always returns S_OK; touches nothing when no sheet of
// this library waits for its data.
HRESULT OnDataRequested(WindowBinding* binding, abi::IDataTransferManager* sender,
                        abi::IDataRequestedEventArgs* args) noexcept;

}  // namespace quillon::share
