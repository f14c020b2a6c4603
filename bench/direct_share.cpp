/*
 * Runs a whole share on the calling thread. The constructor fetches the window's manager and
 * registers a handler; each Share call then fills a collection through lookups, lends it to that
 * handler, shows the sheet and takes the collection back. Control comes back in through
 * RequestHandler::Invoke, which reads the lent pointer, so the collection must be on offer before
 * the sheet is shown. Nothing here waits for an operation, so lookups have to complete inline. A
 * failure while setting up aborts, whereas a failed lookup only lowers the returned count.
 */
#include "bench/direct_share.h"

#include <cstdlib>

#include "bench/noted_completion.h"
#include "collection/storage_item_vector.h"
#include "platform/runtime_api.h"
#include "tests/support/fake_object.h"

namespace quillon::bench {

namespace {

// Owns a runtime string for one scope, so it must outlive the call that is given its value.
struct String {
  explicit String(const std::u16string& text) {
    WindowsCreateString(reinterpret_cast<PCWSTR>(text.c_str()), static_cast<UINT32>(text.size()), &value);
  }
  ~String() { WindowsDeleteString(value); }
  abi::HSTRING value = nullptr;
};

// The caller owns the returned reference and has to release it; failure aborts, so callers use the
// result unchecked.
template <class Factory>
Factory* FactoryOf(const std::u16string& className) {
  Factory* factory = nullptr;
  const String name(className);
  if (abi::Failed(RoGetActivationFactory(name.value, abi::IidOf<Factory>, reinterpret_cast<void**>(&factory)))) {
    std::abort();
  }
  return factory;
}

// Starts the lookup, attaches a handler and takes the result, which the inline completion
// has ready by then.
template <class Result, class Start>
Result LookUp(Start start) {
  abi::IAsyncOperation<Result>* operation = nullptr;
  if (abi::Failed(start(&operation)) || operation == nullptr) return nullptr;
  auto* handler = new NotedCompletion<Result>();
  operation->put_Completed(handler);
  Result result = nullptr;
  // An operation still pending here is not waited for: the result stays null, which the caller
  // sees just as it sees a lookup that failed to start.
  if (handler->Completed()) operation->GetResults(&result);
  handler->Release();
  operation->Release();
  return result;
}

}  // namespace

// Answers the data request as the library does: the title as a reference string, the
// items through the collection's iterable face.
class DirectShare::RequestHandler final : public test_support::FakeObject<abi::DataRequestedHandler> {
 public:
  explicit RequestHandler(std::u16string title) : title_(std::move(title)) {}

  // The collection of the share in progress, borrowed until it ends.
  void Offer(abi::IIterable<abi::IStorageItem*>* items) { items_ = items; }

  HRESULT QUILLON_STDCALL Invoke(abi::IDataTransferManager*, abi::IDataRequestedEventArgs* args) noexcept override {
    abi::IDataRequest* request = nullptr;
    // With no collection on offer the request is left unanswered and still reports success.
    if (items_ == nullptr || abi::Failed(args->get_Request(&request))) return S_OK;
    abi::IDataPackage* package = nullptr;
    if (abi::Succeeded(request->get_Data(&package))) {
      abi::IDataPackagePropertySet* properties = nullptr;
      if (abi::Succeeded(package->get_Properties(&properties))) {
        abi::HSTRING_HEADER header{};
        abi::HSTRING title = nullptr;
        // The reference string copies nothing: it points into title_ and lives in the header on
        // this stack frame, so both must outlast its use, and it needs no WindowsDeleteString.
        WindowsCreateStringReference(reinterpret_cast<PCWSTR>(title_.c_str()), static_cast<UINT32>(title_.size()),
                                     &header, &title);
        properties->put_Title(title);
        properties->Release();
      }
      package->SetStorageItemsReadOnly(items_);
      package->Release();
    }
    request->Release();
    return S_OK;
  }

 private:
  const std::u16string title_;
  // Holds no reference of its own, so Share must withdraw it before releasing the collection.
  abi::IIterable<abi::IStorageItem*>* items_ = nullptr;
};

DirectShare::DirectShare(HWND window, std::u16string title) : window_(window) {
  abi::IDataTransferManagerInterop* interop =
      FactoryOf<abi::IDataTransferManagerInterop>(u"Windows.ApplicationModel.DataTransfer.DataTransferManager");
  if (abi::Failed(
          interop->GetForWindow(window_, abi::IidOf<abi::IDataTransferManager>, reinterpret_cast<void**>(&manager_)))) {
    std::abort();
  }
  interop->Release();
  handler_ = new RequestHandler(std::move(title));
  if (abi::Failed(manager_->add_DataRequested(handler_, &token_))) std::abort();
}

DirectShare::~DirectShare() {
  // The token is only meaningful to the manager that issued it, so the registration goes before
  // the manager is released.
  manager_->remove_DataRequested(token_);
  manager_->Release();
  handler_->Release();
}

std::size_t DirectShare::Share(const ShareScenario& scenario) {
  abi::IVector<abi::IStorageItem*>* items = nullptr;
  if (abi::Failed(collection::CreateStorageItemVector(&items, static_cast<UINT32>(scenario.Names().size())))) {
    std::abort();
  }
  abi::IStorageFolderStatics* folders = FactoryOf<abi::IStorageFolderStatics>(u"Windows.Storage.StorageFolder");
  abi::IStorageFolder* folder = nullptr;
  {
    const String path(scenario.FolderPath());
    folder = LookUp<abi::IStorageFolder*>(
        [&](abi::FolderOperation** operation) { return folders->GetFolderFromPathAsync(path.value, operation); });
  }
  folders->Release();
  if (folder != nullptr) {
    for (const std::u16string& name : scenario.Names()) {
      const String text(name);
      abi::IStorageItem* item = LookUp<abi::IStorageItem*>(
          [&](abi::ItemOperation** operation) { return folder->GetItemAsync(text.value, operation); });
      // A failed item is skipped: with 1000 names and one failure, 999 is returned, which a caller
      // can compare with the number of names.
      if (item == nullptr) continue;
      items->Append(item);
      item->Release();
    }
    folder->Release();
  }
  UINT32 shared = 0;
  items->get_Size(&shared);
  abi::IIterable<abi::IStorageItem*>* iterable = nullptr;
  items->QueryInterface(abi::IidOf<abi::IIterable<abi::IStorageItem*>>, reinterpret_cast<void**>(&iterable));
  handler_->Offer(iterable);
  abi::IDataTransferManagerInterop* interop =
      FactoryOf<abi::IDataTransferManagerInterop>(u"Windows.ApplicationModel.DataTransfer.DataTransferManager");
  // An empty collection, as after a failed folder lookup, shows no sheet and returns 0.
  if (shared != 0) interop->ShowShareUIForWindow(window_);
  interop->Release();
  // A request arriving after this finds null rather than a collection that may be gone.
  handler_->Offer(nullptr);
  iterable->Release();
  items->Release();
  return shared;
}

}  // namespace quillon::bench
