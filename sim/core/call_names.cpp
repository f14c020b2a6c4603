// The table of call names, in both builds the same.
#include "sim/core/call_names.h"

#include <cstdio>
#include <cstdlib>

#include "sim/classes/runtime_classes.h"

namespace quillon::sim {

namespace {

// Every simulated call, by the name it counts under.
constexpr std::string_view CallNames[] = {
    // Activation: the provider's entry (also per class) and a factory's construction.
    "ActivateInstance",
    "DllGetActivationFactory",
    // The library's own non-throwing allocations, in the programs and modules of either build
    // that link tests/support/failing_allocation.cpp.
    "LibraryAllocation",
    // Asynchronous operations.
    "Cancel",
    "GetResults",
    "get_Completed",
    "put_Completed",
    // Storage items and queries.
    "CreateFileQueryOverloadDefault",
    "CreateFileQueryWithOptions",
    "GetCurrentQueryOptions",
    "GetFileAsync",
    "GetFileFromPathAsync",
    "GetFolderAsync",
    "GetFolderFromPathAsync",
    "GetItemAsync",
    "IsOfType",
    "QueryInterface:IStorageFolderQueryOperations",
    "get_ApplicationSearchFilter",
    "get_FileType",
    "get_Folder",
    "get_FolderDepth",
    "get_Name",
    "get_Path",
    "put_ApplicationSearchFilter",
    "put_FolderDepth",
    // The launcher and its options.
    "LaunchFileAsync",
    "LaunchFileWithOptionsAsync",
    "QueryInterface:ILauncherOptions2",
    "get_NeighboringFilesQuery",
    "put_DisplayApplicationPicker",
    "put_NeighboringFilesQuery",
    "put_TreatAsUntrusted",
    // Sharing.
    "FailWithDisplayText",
    "GetForWindow",
    "SetStorageItems",
    "SetStorageItemsReadOnly",
    "ShowShareUIForWindow",
    "add_DataRequested",
    "get_Data",
    "get_Description",
    "get_Properties",
    "get_Request",
    "get_Title",
    "put_Data",
    "put_Description",
    "put_RequestedOperation",
    "put_Title",
    "remove_DataRequested",
};

// The calls that only the native build simulates: the runtime's flat functions, COM and the
// system, which under Wine are Wine's own and never reach the provider. The Wine build
// refuses them as it refuses a misspelt name, since a fault armed on them would never take
// effect.
constexpr std::string_view NativeCallNames[] = {
    "CoCreateFreeThreadedMarshaler",
    "CoTaskMemAlloc",
    "GetFileAttributesW",
    "GetModuleHandleExW",
    "PostMessageW",
    "SetPropW",
    "WindowsCompareStringOrdinal",
    "WindowsCreateString",
    "WindowsCreateStringReference",
    "WindowsDuplicateString",
    // Activation through the runtime's flat functions, each also per class.
    "RoActivateInstance",
    "RoGetActivationFactory",
};

// The calls that are counted per class as well, as "<call>:<class name>".
constexpr std::string_view PerClassCalls[] = {"DllGetActivationFactory"};
constexpr std::string_view NativePerClassCalls[] = {"RoActivateInstance", "RoGetActivationFactory"};

#if defined(_WIN32)
constexpr bool NativeCallsSimulated = false;
#else
constexpr bool NativeCallsSimulated = true;
#endif

template <std::size_t Count>
bool Listed(const std::string_view (&names)[Count], std::string_view name) noexcept {
  for (const std::string_view listed : names) {
    if (listed == name) return true;
  }
  return false;
}

}  // namespace

bool IsCallName(std::string_view name, bool anyClass) noexcept {
  if (Listed(CallNames, name) || (NativeCallsSimulated && Listed(NativeCallNames, name))) return true;
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view call = name.substr(0, colon);
  return (Listed(PerClassCalls, call) || (NativeCallsSimulated && Listed(NativePerClassCalls, call))) &&
         (anyClass || Listed(classes::RuntimeClassNames, name.substr(colon + 1)));
}

void RequireCallName(std::string_view name, const char* arming) noexcept {
  if (IsCallName(name)) return;
  std::fprintf(stderr, "sim: %s refused: no simulated call is named \"%.*s\"\n", arming, static_cast<int>(name.size()),
               name.data());
  std::abort();
}

}  // namespace quillon::sim
