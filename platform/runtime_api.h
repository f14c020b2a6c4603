// The flat platform functions the library calls. On Windows they are the real imports of
// combase, ole32, kernel32 and user32; in the native build the same names come from the
// simulated runtime.
#pragma once

#include "platform/abi/base.h"

#if !defined(_WIN32)
using ULONG_PTR = std::uintptr_t;

extern "C" {
BOOL STDCALL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
DWORD STDCALL GetFileAttributesW(LPCWSTR path);
void STDCALL OutputDebugStringW(LPCWSTR text);
void STDCALL RaiseException(DWORD code, DWORD flags, DWORD argumentCount, const ULONG_PTR* arguments);
}
#endif

extern "C" {
HRESULT STDCALL RoGetActivationFactory(abi::HSTRING classId, REFIID iid, void** factory);
HRESULT STDCALL RoActivateInstance(abi::HSTRING classId, abi::IInspectable** instance);
BOOL STDCALL RoOriginateError(HRESULT error, abi::HSTRING message);
HRESULT STDCALL WindowsCreateString(PCWSTR text, UINT32 length, abi::HSTRING* string);
HRESULT STDCALL WindowsCreateStringReference(PCWSTR text, UINT32 length, abi::HSTRING_HEADER* header,
                                             abi::HSTRING* string);
HRESULT STDCALL WindowsDeleteString(abi::HSTRING string);
HRESULT STDCALL WindowsDuplicateString(abi::HSTRING string, abi::HSTRING* newString);
HRESULT STDCALL WindowsCompareStringOrdinal(abi::HSTRING string1, abi::HSTRING string2, INT32* result);
PCWSTR STDCALL WindowsGetStringRawBuffer(abi::HSTRING string, UINT32* length);
void* STDCALL CoTaskMemAlloc(SIZE_T size);
void STDCALL CoTaskMemFree(void* block);
HRESULT STDCALL CoCreateFreeThreadedMarshaler(abi::IUnknown* outer, abi::IUnknown** marshaler);
}
