#include "share/data_request.h"

#include "platform/runtime_api.h"
#include "platform/strings.h"
#include "share/share_request.h"
#include "share/window_marks.h"

namespace quillon::share {

namespace {

// The platform refuses a share without a title; hosts of the platform pass a space.
constexpr WCHAR UntitledTitle[] = QUILLON_WIDE(" ");

}  // namespace

HRESULT OnDataRequested(WindowBinding* binding, abi::IDataTransferManager*,
                        abi::IDataRequestedEventArgs* args) noexcept {
  // The share that opened this window's sheet, alive until the request has been answered. A
  // binding whose window is gone answers nothing and lets go of its share; the binding
  // itself leaves when the library next meets the handle, or by the sweep, since the
  // platform does not take a handler off inside the request it raises.
  if (!StillBound(binding->Window())) {
    binding->LetGoOfShare();
    return S_OK;
  }
  const platform::InterfaceHolder<ShareRequest> share(binding->TakeForDataRequest(GetTickCount64()));
  if (!share || args == nullptr) return S_OK;
  platform::InterfaceHolder<abi::IDataRequest> request;
  if (platform::FailedOrNull(args->get_Request(request.Put()), request)) return S_OK;
  platform::InterfaceHolder<abi::IDataPackage> package;
  if (platform::FailedOrNull(request->get_Data(package.Put()), package)) return S_OK;

  platform::InterfaceHolder<abi::IDataPackagePropertySet> properties;
  if (abi::Succeeded(package->get_Properties(properties.Put())) && properties) {
    const WCHAR* title = share->ShareTitle()[0] != 0 ? share->ShareTitle() : UntitledTitle;
    properties->put_Title(platform::StringReference::OverText(title).Get());
    if (share->ShareDescription()[0] != 0) {
      properties->put_Description(platform::StringReference::OverText(share->ShareDescription()).Get());
    }
  }
  platform::InterfaceHolder<abi::IIterable<abi::IStorageItem*>> items;
  if (abi::Succeeded(
          share->ShareItems()->QueryInterface(abi::IidOf<abi::IIterable<abi::IStorageItem*>>, items.PutVoid())) &&
      items) {
    package->SetStorageItemsReadOnly(items.Get());
  }
  return S_OK;
}

}  // namespace quillon::share
