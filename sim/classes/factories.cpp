// The activation factories: statics for StorageFolder, StorageFile and the launcher,
// default construction for QueryOptions and LauncherOptions (handing out their default
// interface, which the library uses without QueryInterface), and the share manager's
// window interop.
#include "sim/classes/factories.h"

#include <new>

#include "platform/abi/datatransfer.h"
#include "platform/abi/launcher.h"
#include "sim/classes/class_object.h"
#include "sim/classes/data_transfer.h"
#include "sim/classes/launcher.h"
#include "sim/classes/launcher_options.h"
#include "sim/classes/query_settings.h"
#include "sim/classes/storage_items.h"
#include "sim/classes/text.h"
#include "sim/classes/thread_rules.h"
#include "sim/classes/windows.h"
#include "sim/core/faults.h"
#include "sim/core/guarded.h"
#include "sim/core/journal.h"
#include "sim/core/text.h"

namespace quillon::sim::classes {

namespace {

// A factory whose class cannot be constructed: its ActivateInstance is the stub's.
template <class... Statics>
class StaticsFactory : public ClassObject<abi::IActivationFactory, Statics...> {
 protected:
  // The name goes on as a bare pointer, not a copy made here; each factory below passes a string
  // literal, which lasts as long as the process.
  explicit StaticsFactory(const char* className) noexcept
      : ClassObject<abi::IActivationFactory, Statics...>(className) {}
};

class StorageFolderFactory final : public StaticsFactory<abi::IStorageFolderStatics> {
 public:
  StorageFolderFactory() noexcept : StaticsFactory("Windows.Storage.StorageFolder factory") {}
  HRESULT QUILLON_STDCALL GetFolderFromPathAsync(abi::HSTRING path,
                                                 abi::FolderOperation** operation) noexcept override {
    // The path is converted inside the guarded lambda together with the lookup, because this
    // method is noexcept and an exception leaving it would end the process.
    return Guarded([&] { return StartFolderLookup(TextOf(path), operation); });
  }
};

class StorageFileFactory final : public StaticsFactory<abi::IStorageFileStatics> {
 public:
  StorageFileFactory() noexcept : StaticsFactory("Windows.Storage.StorageFile factory") {}
  HRESULT QUILLON_STDCALL GetFileFromPathAsync(abi::HSTRING path, abi::FileOperation** operation) noexcept override {
    return Guarded([&] { return StartFileLookup(TextOf(path), operation); });
  }
};

class LauncherFactory final : public StaticsFactory<abi::ILauncherStatics> {
 public:
  LauncherFactory() noexcept : StaticsFactory("Windows.System.Launcher factory") {}
  HRESULT QUILLON_STDCALL LaunchFileAsync(abi::IStorageFile* file, abi::LaunchOperation** operation) noexcept override {
    // The null options tell LaunchFile that this is a launch without options.
    return LaunchFile("LaunchFileAsync", file, nullptr, operation);
  }
  HRESULT QUILLON_STDCALL LaunchFileWithOptionsAsync(abi::IStorageFile* file, abi::ILauncherOptions* options,
                                                     abi::LaunchOperation** operation) noexcept override {
    // Null is refused here because LaunchFile reads it as a launch without options, so passing it
    // on would turn a bad argument into a plain launch. The caller's operation is cleared first,
    // if there is one to clear.
    if (options == nullptr) {
      if (operation != nullptr) *operation = nullptr;
      return E_INVALIDARG;
    }
    return LaunchFile("LaunchFileWithOptionsAsync", file, options, operation);
  }
};

// A factory that constructs its class and hands out the new object's default interface.
template <class Default, Default* (*Make)() noexcept>
class ConstructingFactory final : public ClassObject<abi::IActivationFactory> {
 public:
  explicit ConstructingFactory(const char* className) noexcept : ClassObject(className) {}
  HRESULT QUILLON_STDCALL ActivateInstance(abi::IInspectable** instance) noexcept override {
    if (instance == nullptr) return E_POINTER;
    *instance = nullptr;
    // Asked only once the output has been cleared, so a planned failure leaves the caller with
    // null; a call with a null output returns before it asks for a fault.
    if (const Fault fault = TakeFault("ActivateInstance")) return fault.failure;
    // The new object comes with one reference, which passes to the caller as it is; an AddRef here
    // would leave the object alive for good.
    Default* made = Make();
    if (made == nullptr) return E_OUTOFMEMORY;
    *instance = made;  // the default face is the object's IInspectable
    return S_OK;
  }
};

// ConstructingFactory needs a maker without parameters, so this one fills in the default settings:
// shallow depth and an empty filter.
abi::IQueryOptions* MakeQueryOptions() noexcept { return NewQueryOptions({}); }

// ERROR_INVALID_WINDOW_HANDLE, as the platform answers for a handle that names no window.
constexpr HRESULT InvalidWindowHandle = static_cast<HRESULT>(0x80070578u);

class DataTransferManagerFactory final : public StaticsFactory<abi::IDataTransferManagerInterop> {
 public:
  DataTransferManagerFactory() noexcept
      : StaticsFactory("Windows.ApplicationModel.DataTransfer.DataTransferManager factory") {}
  HRESULT QUILLON_STDCALL GetForWindow(HWND appWindow, REFIID riid, void** dataTransferManager) noexcept override {
    if (dataTransferManager == nullptr) return E_POINTER;
    *dataTransferManager = nullptr;
    if (const Fault fault = TakeFault("GetForWindow")) return fault.failure;
    if (appWindow == nullptr) return E_INVALIDARG;
    // Null was answered above with E_INVALIDARG, so this code is left for a handle that is not
    // null but has identity 0.
    if (WindowIdentity(appWindow) == 0) return InvalidWindowHandle;
    if (const HRESULT refused = ManagerThreadRule(appWindow, "GetForWindow"); abi::Failed(refused)) return refused;
    // The manager is created if the window has none. This local reference keeps it alive through
    // the QueryInterface below, which gives the caller a reference of its own or fails for an
    // interface the manager lacks.
    const Ref<abi::IDataTransferManager> manager = ManagerForWindow(appWindow, true);
    if (!manager) return E_OUTOFMEMORY;
    return manager->QueryInterface(riid, dataTransferManager);
  }
  HRESULT QUILLON_STDCALL ShowShareUIForWindow(HWND appWindow) noexcept override {
    if (const Fault fault = TakeFault("ShowShareUIForWindow")) return fault.failure;
    if (appWindow == nullptr) return E_INVALIDARG;
    if (WindowIdentity(appWindow) == 0) return InvalidWindowHandle;
    // Noted only after the fault and both window checks, so a call refused by them leaves no note
    // from here.
    Note("ShowShareUIForWindow");
    return ShowShareSheet(appWindow);
  }
};

// The reference of the new factory belongs to the caller: RegisterRuntimeClasses releases it once
// the table holds its own, and GetRuntimeClassFactory hands it on. Null means no memory, which the
// first skips and the second reports as E_OUTOFMEMORY.
template <class Factory, class... Arguments>
abi::IActivationFactory* Make(Arguments... arguments) noexcept {
  auto* made = new (std::nothrow) Factory(arguments...);
  return made == nullptr ? nullptr : made->DefaultFace();
}

}  // namespace

abi::IActivationFactory* NewStorageFolderFactory() noexcept { return Make<StorageFolderFactory>(); }
abi::IActivationFactory* NewStorageFileFactory() noexcept { return Make<StorageFileFactory>(); }
abi::IActivationFactory* NewQueryOptionsFactory() noexcept {
  // The class name is an argument here because one template serves two classes; the statics
  // factories name themselves and take none.
  return Make<ConstructingFactory<abi::IQueryOptions, MakeQueryOptions>>("Windows.Storage.Search.QueryOptions factory");
}
abi::IActivationFactory* NewLauncherFactory() noexcept { return Make<LauncherFactory>(); }
abi::IActivationFactory* NewLauncherOptionsFactory() noexcept {
  // NewLauncherOptions already has the signature the template asks for, so it needs no wrapper
  // such as MakeQueryOptions.
  return Make<ConstructingFactory<abi::ILauncherOptions, NewLauncherOptions>>("Windows.System.LauncherOptions factory");
}
abi::IActivationFactory* NewDataTransferManagerFactory() noexcept { return Make<DataTransferManagerFactory>(); }

}  // namespace quillon::sim::classes
