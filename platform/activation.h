// Activation of runtime classes by name: the factory of a class, or a new instance asked
// for its default interface. Each request writes into an emptied holder, so a failure
// leaves it empty; a request that succeeds without an object counts as a failure.
#pragma once

#include <cstddef>

#include "platform/interface_holder.h"
#include "platform/runtime_api.h"
#include "platform/strings.h"

namespace quillon::platform {

// The runtime classes the library activates.
inline constexpr WCHAR StorageFolderClass[] = QUILLON_WIDE("Windows.Storage.StorageFolder");
inline constexpr WCHAR StorageFileClass[] = QUILLON_WIDE("Windows.Storage.StorageFile");
inline constexpr WCHAR LauncherClass[] = QUILLON_WIDE("Windows.System.Launcher");
inline constexpr WCHAR LauncherOptionsClass[] = QUILLON_WIDE("Windows.System.LauncherOptions");
inline constexpr WCHAR QueryOptionsClass[] = QUILLON_WIDE("Windows.Storage.Search.QueryOptions");
inline constexpr WCHAR DataTransferManagerClass[] =
    QUILLON_WIDE("Windows.ApplicationModel.DataTransfer.DataTransferManager");

template <class Interface, std::size_t Size>
bool GetFactory(const WCHAR (&className)[Size], InterfaceHolder<Interface>& factory) noexcept {
  const StringReference name(className);
  if (FailedOrNull(RoGetActivationFactory(name.Get(), abi::IidOf<Interface>, factory.PutVoid()), factory)) {
    factory.Reset();
    return false;
  }
  return true;
}

// Activation hands out an IInspectable; the platform promises nothing more of that
// pointer, so the class's default interface is asked for. A refusal fails the request.
template <class Interface, std::size_t Size>
bool ActivateInstance(const WCHAR (&className)[Size], InterfaceHolder<Interface>& instance) noexcept {
  const StringReference name(className);
  InterfaceHolder<abi::IInspectable> made;
  instance.Reset();
  if (FailedOrNull(RoActivateInstance(name.Get(), made.Put()), made)) return false;
  if (FailedOrNull(made.QueryTo(instance), instance)) {
    instance.Reset();
    return false;
  }
  return true;
}

}  // namespace quillon::platform
