// The activation factories of the simulated classes.
#pragma once

#include <string_view>

#include "platform/abi/base.h"

namespace quillon::sim::classes {

// The class names the simulation provides, in the order they are registered.
inline constexpr std::u16string_view RuntimeClassNames[] = {
    u"Windows.Storage.StorageFolder",       u"Windows.Storage.StorageFile",
    u"Windows.Storage.Search.QueryOptions", u"Windows.System.Launcher",
    u"Windows.System.LauncherOptions",      u"Windows.ApplicationModel.DataTransfer.DataTransferManager",
};

// A new factory with one reference; null for a class the simulation lacks or out of memory.
abi::IActivationFactory* NewActivationFactory(std::u16string_view className) noexcept;

// Puts every class in the activation table where the build has one of its own.
void RegisterRuntimeClasses();

}  // namespace quillon::sim::classes
