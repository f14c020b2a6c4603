// The flat platform functions the library calls. On Windows they are the real imports of
// combase, ole32, kernel32 and user32; in the native build the same names come from the
// simulated runtime.
#pragma once

#include "platform/abi/base.h"

#if !defined(_WIN32)
using ULONG_PTR = std::uintptr_t;

extern "C" {
BOOL QUILLON_STDCALL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
DWORD QUILLON_STDCALL GetFileAttributesW(LPCWSTR path);
void QUILLON_STDCALL OutputDebugStringW(LPCWSTR text);
// With the from-address flag, moduleName is an address inside the module, not text: PinModule
// passes the address of its own flag, so it must not be read as a string.
BOOL QUILLON_STDCALL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module);
BOOL QUILLON_STDCALL DisableThreadLibraryCalls(HMODULE module);
// Can return as far as the compiler knows, so RaiseFatal follows it with FailFast to keep its
// noreturn promise.
void QUILLON_STDCALL RaiseException(DWORD code, DWORD flags, DWORD argumentCount, const ULONG_PTR* arguments);
DWORD QUILLON_STDCALL GetCurrentThreadId();
ULONGLONG QUILLON_STDCALL GetTickCount64();
DWORD QUILLON_STDCALL GetWindowThreadProcessId(HWND window, DWORD* processId);
BOOL QUILLON_STDCALL SetPropW(HWND window, LPCWSTR name, HANDLE data);
HANDLE QUILLON_STDCALL GetPropW(HWND window, LPCWSTR name);
HANDLE QUILLON_STDCALL RemovePropW(HWND window, LPCWSTR name);
}
#endif

extern "C" {
HRESULT QUILLON_STDCALL RoGetActivationFactory(quillon::abi::HSTRING classId, REFIID iid, void** factory);
HRESULT QUILLON_STDCALL RoActivateInstance(quillon::abi::HSTRING classId, quillon::abi::IInspectable** instance);
// The message may be null: RuntimeObject reports E_NOTIMPL that way and ignores the result.
BOOL QUILLON_STDCALL RoOriginateError(HRESULT error, quillon::abi::HSTRING message);
HRESULT QUILLON_STDCALL WindowsCreateString(PCWSTR text, UINT32 length, quillon::abi::HSTRING* string);
// The string lives in the caller's header and borrows the text, so both must outlast it; this is
// why StringReference cannot be copied.
HRESULT QUILLON_STDCALL WindowsCreateStringReference(PCWSTR text, UINT32 length, quillon::abi::HSTRING_HEADER* header,
                                                     quillon::abi::HSTRING* string);
HRESULT QUILLON_STDCALL WindowsDeleteString(quillon::abi::HSTRING string);
HRESULT QUILLON_STDCALL WindowsDuplicateString(quillon::abi::HSTRING string, quillon::abi::HSTRING* newString);
HRESULT QUILLON_STDCALL WindowsCompareStringOrdinal(quillon::abi::HSTRING string1, quillon::abi::HSTRING string2,
                                                    INT32* result);
PCWSTR QUILLON_STDCALL WindowsGetStringRawBuffer(quillon::abi::HSTRING string, UINT32* length);
// GetIids hands its array to the caller, who frees it with CoTaskMemFree, so operator new would
// not do. One extra face makes 3 IIDs of 16 bytes, 48 in all.
void* QUILLON_STDCALL CoTaskMemAlloc(SIZE_T size);
void QUILLON_STDCALL CoTaskMemFree(void* block);
// RuntimeObject passes a null outer, so the marshaler keeps its own count and holds no reference
// back to the object.
HRESULT QUILLON_STDCALL CoCreateFreeThreadedMarshaler(quillon::abi::IUnknown* outer,
                                                      quillon::abi::IUnknown** marshaler);
}
