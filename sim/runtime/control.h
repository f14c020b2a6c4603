// What tests and the native host use to drive and observe the simulated runtime of the
// native build: its flat functions, activation table, strings, COM, window messages,
// debug output, loader and mounted paths. Faults, the journal and text are the core's
// (sim/core/), the same in both builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/abi/base.h"

namespace quillon::sim {

// Everything back to its state at start: what sim/classes/reset.h lists (the classes' state,
// faults, call counts and the journal), and the runtime's own: the activation table, empty
// again (sim::InstallRuntimeClasses fills it), the originated errors, the posted messages,
// the captured debug output, the last marshaler call and the mount table (Z: is / again).
// What the process holds stays: live objects, strings and task memory, and module pins
// (sim::DropModulePins).
void Reset();

// --- Activation ---------------------------------------------------------------------------
// RoGetActivationFactory answers the class with QueryInterface on factory;
// RoActivateInstance with IActivationFactory::ActivateInstance. The table holds a reference.
void RegisterActivationFactory(std::u16string_view className, abi::IInspectable* factory);

// --- Errors -------------------------------------------------------------------------------
std::vector<HRESULT> OriginatedErrors();

// --- Strings ------------------------------------------------------------------------------
// Strings made with WindowsCreateString or WindowsDuplicateString and not yet deleted.
std::size_t LiveStrings();

// --- COM ----------------------------------------------------------------------------------
std::size_t LiveTaskAllocations();
std::size_t LiveMarshalers();
// The last IMarshal call that reached a simulated free-threaded marshaler.
struct MarshalerCall {
  const char* name = nullptr;
  void* pointer = nullptr;
  DWORD context = 0;
  DWORD flags = 0;
};
MarshalerCall LastMarshalerCall();

// --- Window messages and debug output -----------------------------------------------------
struct PostedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<PostedMessage> PostedMessages();
std::vector<std::u16string> DebugOutput();

// --- Windows and the clock ------------------------------------------------------------------
// The next window made takes this handle value again (of a window destroyed), as the system's
// handles come back after enough windows; natively only, where handles are the simulation's.
void ReuseWindowHandle(HWND window);
// GetTickCount64 runs this much ahead from now on, until the next reset.
void AdvanceClock(std::uint64_t milliseconds);
// GetTickCount64 stands still where it is from now on (AdvanceClock still moves it), until
// the next reset.
void StopClock();

// --- Loader -------------------------------------------------------------------------------
// Whether GetModuleHandleExW pinned the module at modulePath (as the loader names it).
bool ModulePinned(std::string_view modulePath);
// Forgets every pin, so that the next unload really takes the module out.
void DropModulePins();

// --- Paths --------------------------------------------------------------------------------
// Maps a drive ("C:") or a UNC share ("\\server\share") onto a host folder.
void Mount(std::u16string_view root, std::string hostFolder);
// The host path for an absolute Windows path, its components matched case-insensitively
// as on NTFS; nothing when the path is not absolute, not mounted or does not exist.
std::optional<std::string> HostPath(std::u16string_view windowsPath);
// The Windows path of a host path under a mount ("/a/b" is "Z:\a\b" by default).
std::u16string WindowsPath(std::string_view hostPath);

}  // namespace quillon::sim
