// What only the native build can observe or arrange of the simulated platform, beyond the
// control surface of both builds (platform_control.h), for the NATIVE tests: the runtime's
// strings, task memory, marshalers and originated errors, held operations one by one, the
// order of calls, the thread windows and the clock, module pins and the activation table.
// In the same vocabulary (control::), over sim:: in this process (native_control.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/abi/base.h"
#include "platform/types.h"
#include "sim/runtime/control.h"
#include "tests/support/platform_control.h"

namespace quillon::control {

// --- The runtime alone ---------------------------------------------------------------------
// The simulated runtime back to its state at start with no runtime class installed and no
// tree mounted, for the tests of the platform layer that activate nothing (Reset installs
// the classes again).
void ResetRuntime();
void InstallRuntimeClasses();
// Runtime strings, task allocations and free-threaded marshalers alive now.
std::size_t LiveStrings();
std::size_t LiveTaskAllocations();
std::size_t LiveMarshalers();
// The objects alive by class name.
std::map<std::string, std::size_t> LiveObjectsByClass();
// The errors originated (RoOriginateError), in order.
std::vector<HRESULT> OriginatedErrors();
// The last call that made a free-threaded marshaler or marshalled through one, as the
// simulation records it.
using MarshalerCall = sim::MarshalerCall;
MarshalerCall LastMarshalerCall();
// The factory the activation table holds for a class, with a reference for the caller; a
// factory registered in its place until the next reset.
HRESULT GetRuntimeClassFactory(std::u16string_view className, abi::IActivationFactory** factory);
void RegisterActivationFactory(std::u16string_view className, abi::IInspectable* factory);
// The text of a runtime string.
std::u16string RuntimeStringText(abi::HSTRING string);
// The Windows form of a path of this machine, as the mounts make it.
std::u16string WindowsPath(std::string_view hostPath);

// --- Calls and completions ----------------------------------------------------------------
// The calls' names in the order they were made, while recording is on.
void RecordCallOrder(bool on);
std::vector<std::string> CallOrder();
// Runs action inside the occurrence-th call of the name, before the call does its work.
void DuringCall(std::string_view call, unsigned occurrence, std::function<void()> action);
// The occurrence-th call's operation completes successfully as when says, with no result.
void PlanNullResult(std::string_view call, unsigned occurrence, Completion when);
// The operations held now, in the order they were started; completing one by its id.
struct HeldOperation {
  unsigned id;
  std::string call;
};
std::vector<HeldOperation> HeldOperations();
bool CompleteHeld(unsigned id);

// --- Windows, messages and the share sheet ------------------------------------------------
// Everything posted to any window since the last reset.
struct PostedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<PostedMessage> PostedMessages();
// A window of the calling thread, and its end.
HWND CreateThreadWindow();
void DestroyThreadWindow(HWND window);
// The next window made takes this handle value again (of a window destroyed), as the
// system's handles come back after enough windows.
void ReuseWindowHandle(HWND window);
// Queues work for the thread that owns the window, as a message posted to it is; false when
// no thread owns it.
bool PostToWindowThread(HWND window, std::function<void()> work);
// The sheets shown for one window.
std::vector<SheetRecord> SheetsForWindow(HWND window);
// The share sheet raises its data request inside ShowShareUIForWindow again (the default).
void RaiseDataRequestsInTheCall();
// While keep is set, each sheet that receives items also keeps them (the latest sheet's
// replace any kept before).
void KeepSharedItems(bool keep);

// --- Time and the module --------------------------------------------------------------------
// GetTickCount64 stands still from now on, until the next reset, but for AdvanceClock.
void StopClock();
void AdvanceClock(std::uint64_t milliseconds);
// Whether GetModuleHandleExW pinned the module at the path (as the loader names it); every
// pin let go of.
bool ModulePinned(std::string_view modulePath);
void DropModulePins();

}  // namespace quillon::control
