// The load benchmark's baseline module: the library's two exports making, in the bench's
// cycle, the platform calls that the library makes there (the launch of a missing file, a
// share whose binding the platform refuses), and nothing of their own. Built as Quillon.dll
// is, without a C runtime; its cycle less the library's is what the library itself costs.
#include "boundary/exports.h"
#include "platform/abi/datatransfer.h"
#include "platform/abi/storage.h"
#include "platform/activation.h"
#include "platform/runtime_api.h"

namespace {

constexpr WCHAR FileNotFound[] = L"File not found\n";

// A class's factory asked for through a reference to its constant name, as the library
// asks; released at once.
template <class Interface, std::size_t Size>
bool Factory(const WCHAR (&className)[Size]) {
  quillon::abi::HSTRING_HEADER header;
  quillon::abi::HSTRING name = nullptr;
  if (FAILED(WindowsCreateStringReference(className, Size - 1, &header, &name))) return false;
  Interface* factory = nullptr;
  const HRESULT result =
      RoGetActivationFactory(name, quillon::abi::IidOf<Interface>, reinterpret_cast<void**>(&factory));
  if (factory != nullptr) factory->Release();
  return SUCCEEDED(result) && factory != nullptr;
}

}  // namespace

int QUILLON_STDCALL ShareThisList(HWND, PCWSTR, PCWSTR, PCWSTR) {
  if (!Factory<quillon::abi::IStorageFolderStatics>(quillon::platform::StorageFolderClass)) return 0;
  Factory<quillon::abi::IDataTransferManagerInterop>(quillon::platform::DataTransferManagerClass);
  return 0;
}

int QUILLON_STDCALL LaunchImageViewer(HWND, PCWSTR filePath, PCWSTR) {
  if (!Factory<quillon::abi::IStorageFolderStatics>(quillon::platform::StorageFolderClass)) return 0;
  if (GetFileAttributesW(filePath) == INVALID_FILE_ATTRIBUTES) OutputDebugStringW(FileNotFound);
  return 0;
}

BOOL QUILLON_STDCALL DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
