/*
 * Simulates the data side of a share: window-bound managers hold the application's handlers, and
 * raising the event collects what those handlers supply. RequestShareData finds the window's
 * manager, builds a fresh package, request and event arguments, invokes the attached handlers on
 * the calling thread, then copies the result into a ShareData. Control goes down from arguments to
 * request to package to property set as handlers ask for each, and CopyInto follows the same path
 * from the request down. The objects that can change guard their state with their own mutex, and
 * drop it before calling a handler or releasing a replaced object. Managers are found through a
 * table that holds no references, so a manager lives only as long as its callers keep it.
 */
#include "sim/classes/data_transfer.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "sim/classes/class_object.h"
#include "sim/classes/private_face.h"
#include "sim/classes/thread_rules.h"
#include "sim/classes/windows.h"
#include "sim/core/faults.h"
#include "sim/core/guarded.h"
#include "sim/core/journal.h"
#include "sim/core/state_table.h"
#include "sim/core/text.h"

namespace quillon::sim::classes {

namespace {

// Each text has a flag beside it, so a title put as an empty string can be told from one that was
// never put.
class PropertySetObject final : public ClassObject<abi::IDataPackagePropertySet> {
 public:
  PropertySetObject() noexcept : ClassObject("Windows.ApplicationModel.DataTransfer.DataPackagePropertySet") {}

  // One lock spans both texts and both flags, so the copy cannot pair a new title with the flag
  // from before it was put.
  void CopyInto(ShareData& data) {
    std::lock_guard guard(lock_);
    data.title = title_;
    data.titleSet = titleSet_;
    data.description = description_;
    data.descriptionSet = descriptionSet_;
  }

  HRESULT QUILLON_STDCALL get_Title(abi::HSTRING* value) noexcept override {
    return GetText("get_Title", title_, value);
  }
  HRESULT QUILLON_STDCALL put_Title(abi::HSTRING value) noexcept override {
    return PutText("put_Title", title_, titleSet_, value);
  }
  HRESULT QUILLON_STDCALL get_Description(abi::HSTRING* value) noexcept override {
    return GetText("get_Description", description_, value);
  }
  HRESULT QUILLON_STDCALL put_Description(abi::HSTRING value) noexcept override {
    return PutText("put_Description", description_, descriptionSet_, value);
  }

 private:
  // text refers to a member, so it may be read only under lock_. The local copy lets MakeString
  // run after the lock is gone. The result is nulled before the fault check, so a planned failure
  // still leaves the caller a null string.
  HRESULT GetText(const char* call, const std::u16string& text, abi::HSTRING* value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (const Fault fault = TakeFault(call)) return fault.failure;
    return Guarded([&] {
      std::u16string copy;
      {
        std::lock_guard guard(lock_);
        copy = text;
      }
      return MakeString(copy, value);
    });
  }
  // text and set must be the pair of the same property. The conversion comes before the lock and
  // before either is changed, so if it throws, the old text and flag remain.
  HRESULT PutText(const char* call, std::u16string& text, bool& set, abi::HSTRING value) {
    if (const Fault fault = TakeFault(call)) return fault.failure;
    return Guarded([&] {
      std::u16string copy = TextOf(value);  // value may be a reference that dies with the call
      std::lock_guard guard(lock_);
      text = std::move(copy);
      set = true;
      return S_OK;
    });
  }

  std::mutex lock_;
  std::u16string title_;
  bool titleSet_ = false;
  std::u16string description_;
  bool descriptionSet_ = false;
};

// The property set is created with the package and is never replaced, so properties_ is read
// without the lock. Its allocation can fail without throwing, which leaves the pointer null.
class DataPackageObject final : public ClassObject<abi::IDataPackage> {
 public:
  static constexpr GUID PrivateIid{0x5173C1A5, 0x0005, 0x4E51, {0x9D, 0x0F, 0x51, 0x50, 0x41, 0x43, 0x4B, 0x00}};

  DataPackageObject() noexcept : ClassObject("Windows.ApplicationModel.DataTransfer.DataPackage") {}
  // Must be checked once after construction: the other methods that use properties_ dereference it
  // without a test.
  bool Ready() const noexcept { return static_cast<bool>(properties_); }
  // Notes the releases of the package and of its property set.
  void NoteReleasesWithProperties(bool on) noexcept {
    NoteReleases(on);
    properties_->NoteReleases(on);
  }

  void CopyInto(ShareData& data) {
    // The property set takes and drops its own lock before the package takes its lock, so the two
    // are not held together and no lock order arises between them.
    properties_->CopyInto(data);
    std::lock_guard guard(lock_);
    data.itemsSet = itemsSet_;
    data.items = items_;
  }

  HRESULT QUILLON_STDCALL get_Properties(abi::IDataPackagePropertySet** value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (const Fault fault = TakeFault("get_Properties")) return fault.failure;
    // The caller receives a reference of its own and must release it. The object's own reference
    // keeps the property set alive until the package goes.
    properties_->AddRef();
    *value = properties_->DefaultFace();
    return S_OK;
  }
  HRESULT QUILLON_STDCALL get_RequestedOperation(abi::DataPackageOperation* value) noexcept override {
    if (value == nullptr) return E_POINTER;
    std::lock_guard guard(lock_);
    *value = operation_;
    return S_OK;
  }
  HRESULT QUILLON_STDCALL put_RequestedOperation(abi::DataPackageOperation value) noexcept override {
    if (const Fault fault = TakeFault("put_RequestedOperation")) return fault.failure;
    std::lock_guard guard(lock_);
    operation_ = value;
    return S_OK;
  }
  HRESULT QUILLON_STDCALL SetStorageItemsReadOnly(abi::IIterable<abi::IStorageItem*>* value) noexcept override {
    return SetItems("SetStorageItemsReadOnly", value);
  }
  // The boolean plays no part: both setters record the items alike and differ only in the call
  // name under which a fault is taken.
  HRESULT QUILLON_STDCALL SetStorageItems(abi::IIterable<abi::IStorageItem*>* value, abi::boolean) noexcept override {
    return SetItems("SetStorageItems", value);
  }

 private:
  // Returns the address of the whole object, not of a face, so whoever asks with PrivateIid must
  // cast the result back to exactly DataPackageObject. QueryInterface adds the reference as it
  // does for the listed faces.
  void* FindPrivateFace(REFIID riid) noexcept override {
    return abi::SameIid(riid, PrivateIid) ? static_cast<void*>(this) : nullptr;
  }
  HRESULT SetItems(const char* call, abi::IIterable<abi::IStorageItem*>* value) {
    if (const Fault fault = TakeFault(call)) return fault.failure;
    if (value == nullptr) return E_POINTER;
    // Declared outside the locked block on purpose. After the swap it holds the previous
    // collection, which is then released with the lock free; that collection may be the
    // application's own, and its release could call back into this package and block on lock_.
    Ref<abi::IIterable<abi::IStorageItem*>> replaced;
    replaced.CopyFrom(value);
    {
      std::lock_guard guard(lock_);
      std::swap(items_, replaced);
      itemsSet_ = true;
    }
    return S_OK;
  }

  const Ref<PropertySetObject> properties_{new (std::nothrow) PropertySetObject()};
  std::mutex lock_;
  abi::DataPackageOperation operation_ = abi::DataPackageOperationCopy;
  bool itemsSet_ = false;
  Ref<abi::IIterable<abi::IStorageItem*>> items_;
};

// Starts with the package it is given, which a handler may fill in place through get_Data or
// exchange through put_Data.
class DataRequestObject final : public ClassObject<abi::IDataRequest> {
 public:
  explicit DataRequestObject(Ref<DataPackageObject> package) noexcept
      : ClassObject("Windows.ApplicationModel.DataTransfer.DataRequest"), package_(std::move(package)) {}

  void CopyInto(ShareData& data) {
    // The package is picked under the lock but read after it, so the request's lock is not held
    // while the package takes its own. The local reference keeps the package alive if put_Data
    // replaces it meanwhile.
    Ref<DataPackageObject> package;
    {
      std::lock_guard guard(lock_);
      package = package_;
      data.failed = failed_;
      data.failureText = failureText_;
    }
    if (package) package->CopyInto(data);
  }

  HRESULT QUILLON_STDCALL get_Data(abi::IDataPackage** value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (const Fault fault = TakeFault("get_Data")) return fault.failure;
    std::lock_guard guard(lock_);
    if (!package_) return E_FAIL;
    package_->AddRef();
    *value = package_->DefaultFace();
    return S_OK;
  }
  HRESULT QUILLON_STDCALL put_Data(abi::IDataPackage* value) noexcept override {
    if (const Fault fault = TakeFault("put_Data")) return fault.failure;
    // Only packages of the platform's own make can carry data to the sheet.
    Ref<DataPackageObject> replaced = ImplementationOf<DataPackageObject>(value);
    if (!replaced) return E_INVALIDARG;
    {
      std::lock_guard guard(lock_);
      // The earlier package leaves in replaced and is released after the block, outside the lock.
      std::swap(package_, replaced);
    }
    return S_OK;
  }
  HRESULT QUILLON_STDCALL get_Deadline(abi::DateTime* value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = {};
    return S_OK;
  }
  HRESULT QUILLON_STDCALL FailWithDisplayText(abi::HSTRING value) noexcept override {
    if (const Fault fault = TakeFault("FailWithDisplayText")) return fault.failure;
    return Guarded([&] {
      std::u16string text = TextOf(value);
      std::lock_guard guard(lock_);
      // The package is left untouched, so a handler that sets items and then fails the request has
      // both reported by CopyInto.
      failed_ = true;
      failureText_ = std::move(text);
      return S_OK;
    });
  }

 private:
  std::mutex lock_;
  Ref<DataPackageObject> package_;
  bool failed_ = false;
  std::u16string failureText_;
};

// The request is fixed at construction, so no lock is needed. It must not be null, because
// get_Request dereferences it unchecked.
class DataRequestedEventArgsObject final : public ClassObject<abi::IDataRequestedEventArgs> {
 public:
  explicit DataRequestedEventArgsObject(Ref<DataRequestObject> request) noexcept
      : ClassObject("Windows.ApplicationModel.DataTransfer.DataRequestedEventArgs"), request_(std::move(request)) {}

  HRESULT QUILLON_STDCALL get_Request(abi::IDataRequest** value) noexcept override {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (const Fault fault = TakeFault("get_Request")) return fault.failure;
    request_->AddRef();
    *value = request_->DefaultFace();
    return S_OK;
  }

 private:
  const Ref<DataRequestObject> request_;
};

class DataTransferManagerObject;

// The managers by window, held without a reference: a manager leaves when released, and
// with its window: a window that takes a destroyed one's handle gets a manager of its own.
struct ManagedWindow {
  // Not counted: the manager's destructor takes its own entry out of the table.
  DataTransferManagerObject* manager;
  std::uint64_t identity;
};
struct ManagerTable {
  std::map<HWND, ManagedWindow> byWindow;
};

StateTable<ManagerTable>& Managers() { return TableOf<ManagerTable>(); }

// Declared not agile, so a query for IAgileObject is not answered by the base class.
class DataTransferManagerObject final : public ClassObject<abi::IDataTransferManager> {
 public:
  explicit DataTransferManagerObject(HWND window) noexcept
      : ClassObject("Windows.ApplicationModel.DataTransfer.DataTransferManager", Agility::NotAgile), window_(window) {}

  ~DataTransferManagerObject() override {
    Managers().With([this](ManagerTable& table) {
      const auto found = table.byWindow.find(window_);
      // The entry may by now belong to a newer manager. If a caller keeps the old manager past its
      // window, and a new window takes the handle and gets its own, the late release of the old
      // one must not remove the new entry.
      if (found != table.byWindow.end() && found->second.manager == this) table.byWindow.erase(found);
    });
  }

  // Invokes every handler attached now, outside the lock; the number invoked. A handler
  // that returns a failure ends the process, as the platform does to the application.
  std::size_t Raise(abi::IDataRequestedEventArgs* args, bool* detachedInside) {
    // A copy of the list, because a handler may attach another while it runs, which needs lock_
    // and may move the vector. One attached during the raise waits for the next raise; one removed
    // by another thread meanwhile is still invoked, kept alive by the copy.
    std::vector<Ref<abi::DataRequestedHandler>> handlers;
    {
      std::lock_guard guard(lock_);
      for (const Attached& entry : handlers_) handlers.push_back(entry.handler);
      // Lets remove_DataRequested recognise a call made from inside a handler on this thread.
      raising_ = std::this_thread::get_id();
      detachedInside_ = false;
    }
    for (const Ref<abi::DataRequestedHandler>& handler : handlers) {
      const HRESULT result = handler->Invoke(DefaultFace(), args);
      if (abi::Failed(result)) {
        std::fprintf(stderr, "sim: a data-request handler returned 0x%08X; the platform ends the process\n",
                     static_cast<unsigned>(result));
        // _Exit runs no destructors or exit handlers and need not flush streams, so the message is
        // flushed first.
        std::fflush(stderr);
        std::_Exit(HandlerFailureExit);
      }
    }
    std::lock_guard guard(lock_);
    // A default thread id equals that of no running thread, so detaching on this thread is
    // accepted again.
    raising_ = {};
    *detachedInside = detachedInside_;
    return handlers.size();
  }

  // Gives the home of the earliest handler still attached, or a default one when there are none.
  // Handlers with other homes do not affect the answer.
  HandlerHome FirstHome() {
    std::lock_guard guard(lock_);
    return handlers_.empty() ? HandlerHome{} : handlers_.front().home;
  }

  HRESULT QUILLON_STDCALL add_DataRequested(abi::DataRequestedHandler* handler,
                                            abi::EventRegistrationToken* token) noexcept override {
    if (token == nullptr) return E_POINTER;
    *token = {};
    if (const Fault fault = TakeFault("add_DataRequested")) return fault.failure;
    if (handler == nullptr) return E_INVALIDARG;
    if (const HRESULT refused = ManagerThreadRule(window_, "add_DataRequested"); abi::Failed(refused)) return refused;
    // Worked out at attach time and stored with the handler, before lock_ is taken.
    const HandlerHome home = HomeOf(handler);
    return Guarded([&] {
      std::lock_guard guard(lock_);
      // Tokens count up from 1 and are not reused: attach twice for 1 and 2, remove 1, attach
      // again and get 3. The zero written to the caller's token at the start therefore matches no
      // handler. The token is set only after the handler is stored, so a failed insertion leaves
      // it zero.
      const INT64 value = nextToken_++;
      Ref<abi::DataRequestedHandler> held;
      held.CopyFrom(handler);
      handlers_.push_back({value, std::move(held), home});
      token->value = value;
      return S_OK;
    });
  }
  HRESULT QUILLON_STDCALL remove_DataRequested(abi::EventRegistrationToken token) noexcept override {
    if (const Fault fault = TakeFault("remove_DataRequested")) return fault.failure;
    // Outlives the locked block so that the last reference to a handler is not dropped under
    // lock_.
    Ref<abi::DataRequestedHandler> removed;
    {
      std::lock_guard guard(lock_);
      // The platform does not handle a detach from inside the synchronous data request.
      if (raising_ == std::this_thread::get_id()) {
        // The handler stays attached, and the flag lets Raise report the attempt to its caller. A
        // detach from a different thread during the raise does not come here and goes ahead.
        detachedInside_ = true;
        Note("error: remove_DataRequested inside the data request");
        return E_ILLEGAL_METHOD_CALL;
      }
      for (auto entry = handlers_.begin(); entry != handlers_.end(); ++entry) {
        // A token that matches nothing, such as one already removed, falls through the loop and
        // still gives S_OK.
        if (entry->token != token.value) continue;
        removed = std::move(entry->handler);
        handlers_.erase(entry);
        break;
      }
    }
    return S_OK;  // the handler is released outside the lock
  }

 private:
  const HWND window_;
  std::mutex lock_;
  // Holds the default id while no raise is under way.
  std::thread::id raising_;
  bool detachedInside_ = false;
  INT64 nextToken_ = 1;
  struct Attached {
    INT64 token;
    Ref<abi::DataRequestedHandler> handler;
    HandlerHome home;
  };
  std::vector<Attached> handlers_;
};

}  // namespace

Ref<abi::IDataTransferManager> ManagerForWindow(HWND window, bool create) noexcept {
  try {
    const std::uint64_t identity = WindowIdentity(window);
    // An identity of zero means the handle names no window, so no manager is found or made for it.
    if (identity == 0) return {};
    return Managers().With([&](ManagerTable& table) -> Ref<abi::IDataTransferManager> {
      const auto found = table.byWindow.find(window);
      // The identity must match as well as the handle. If the entry was stored with identity 7 and
      // the handle now belongs to a window with identity 8, the old manager is passed over. The
      // reference TryAddRef takes is the one the returned Ref owns.
      if (found != table.byWindow.end() && found->second.identity == identity && found->second.manager->TryAddRef()) {
        return Ref<abi::IDataTransferManager>(found->second.manager->DefaultFace());
      }
      // Callers that only look up pass false, so asking about a window does not give it a manager.
      if (!create) return {};
      auto* made = new (std::nothrow) DataTransferManagerObject(window);
      if (made == nullptr) return {};
      // Replaces a manager on its way out, or one of a window that is gone.
      table.byWindow[window] = {made, identity};
      // The count starts at 1 and that reference goes to the caller; the table takes none, so the
      // manager ends when its callers let go.
      return Ref<abi::IDataTransferManager>(made->DefaultFace());
    });
  } catch (...) {
    return {};
  }
}

// A default home covers three cases alike: no manager, no handler attached, or an exception on the
// way.
HandlerHome DataRequestHome(HWND window) noexcept {
  const Ref<abi::IDataTransferManager> manager = ManagerForWindow(window, false);
  if (!manager) return {};
  try {
    // The downcast holds because ManagerForWindow hands out only DataTransferManagerObject
    // instances.
    return static_cast<DataTransferManagerObject*>(manager.Get())->FirstHome();
  } catch (...) {
    return {};
  }
}

// Handlers run on the calling thread, so the caller must already be on the one where they belong.
// Each early return gives a ShareData with handled not set by this function.
ShareData RequestShareData(HWND window) {
  ShareData data;
  const Ref<abi::IDataTransferManager> manager = ManagerForWindow(window, false);
  if (!manager) return data;
  const Ref<DataPackageObject> package(new (std::nothrow) DataPackageObject());
  // Readiness is checked here because the calls below use the property set without a test.
  if (!package || !package->Ready()) return data;
  const Ref<DataRequestObject> request(new (std::nothrow) DataRequestObject(package));
  if (!request) return data;
  const Ref<DataRequestedEventArgsObject> args(new (std::nothrow) DataRequestedEventArgsObject(request));
  if (!args) return data;
  Note("DataRequested raised");
  // What the handlers release of the request, the package and its property set, in order.
  request->NoteReleases(true);
  package->NoteReleasesWithProperties(true);
  // True when at least one handler was invoked, whether or not it supplied anything.
  data.handled =
      static_cast<DataTransferManagerObject*>(manager.Get())->Raise(args->DefaultFace(), &data.detachedInside) > 0;
  // Switched off before the local references go, so that this function's own releases stay out of
  // the journal.
  request->NoteReleases(false);
  package->NoteReleasesWithProperties(false);
  // Reads through the request rather than the local package, so a package exchanged by put_Data is
  // the one reported.
  request->CopyInto(data);
  return data;
}

}  // namespace quillon::sim::classes
