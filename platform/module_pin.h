// Keeps the library's own module loaded until the process ends. Once the platform holds
// anything that can call back into the library (a handler, the collection), a host's
// FreeLibrary must not unmap that code; so the library pins its module first.
#pragma once

namespace quillon::platform {

// Pins the module that holds this code; true once it is pinned. Only the first successful
// call asks the loader; later calls return at once.
[[nodiscard]] bool PinModule() noexcept;

}  // namespace quillon::platform
