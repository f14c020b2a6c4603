// The basic Win32 and Windows Runtime types, the calling convention and UTF-16 text.
// On Windows the Win32 types come from <windows.h>; every Windows Runtime type is ours in
// every build, so that the native and PE builds compile the very same declarations.
#pragma once

#include <cstdint>
#include <cstring>

// Keeps a rarely taken path out of the code of its callers.
#if defined(_MSC_VER) && !defined(__clang__)
#define QUILLON_NOINLINE __declspec(noinline)
#else
#define QUILLON_NOINLINE __attribute__((noinline))
#endif

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#if defined(_M_IX86) || defined(__i386__)
#define QUILLON_STDCALL __stdcall
#else
#define QUILLON_STDCALL
#endif
// UTF-16 text: wchar_t on Windows.
#define QUILLON_WIDE(text) L##text
#else
#define QUILLON_STDCALL
#define QUILLON_WIDE(text) u##text

using HRESULT = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using BOOL = std::int32_t;
using BYTE = std::uint8_t;
using WCHAR = char16_t;
using PCWSTR = const WCHAR*;
using LPCWSTR = const WCHAR*;
using PWSTR = WCHAR*;
using LPVOID = void*;
using HANDLE = void*;
using ULONGLONG = std::uint64_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using SIZE_T = std::size_t;
struct HWND__;
using HWND = HWND__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10u;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80u;
inline constexpr DWORD EXCEPTION_NONCONTINUABLE = 0x1u;
inline constexpr UINT WM_USER = 0x0400u;
inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD DLL_THREAD_ATTACH = 2;
inline constexpr DWORD DLL_THREAD_DETACH = 3;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x1u;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4u;
#endif

using UINT32 = std::uint32_t;
using INT32 = std::int32_t;
using INT64 = std::int64_t;

// Result codes. <windows.h> has them as macros; the native build defines them here.
#if !defined(_WIN32)
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

#endif
#ifndef E_BOUNDS
#define E_BOUNDS static_cast<HRESULT>(0x8000000Bu)
#endif
#ifndef E_ILLEGAL_METHOD_CALL
#define E_ILLEGAL_METHOD_CALL static_cast<HRESULT>(0x8000000Eu)
#endif
#ifndef E_ILLEGAL_DELEGATE_ASSIGNMENT
#define E_ILLEGAL_DELEGATE_ASSIGNMENT static_cast<HRESULT>(0x80000018u)
#endif

namespace quillon::abi {

// The Windows Runtime Boolean: one byte, 0 or 1 (not the 4-byte BOOL).
using boolean = std::uint8_t;
static_assert(sizeof(boolean) == 1 && sizeof(BOOL) == 4);

struct HSTRING__;
using HSTRING = HSTRING__*;

// Caller-owned storage for a string reference: 20 bytes in 32-bit builds, 24 in 64-bit.
struct HSTRING_HEADER {
  UINT32 Reserved1[4];
  void* Reserved2;
};
static_assert(sizeof(HSTRING_HEADER) == (sizeof(void*) == 4 ? 20 : 24));

struct EventRegistrationToken {
  INT64 value;
};

enum class TrustLevel : INT32 { BaseTrust = 0, PartialTrust = 1, FullTrust = 2 };

enum class AsyncStatus : INT32 { Started = 0, Completed = 1, Canceled = 2, Error = 3 };

struct DateTime {
  INT64 UniversalTime;
};

inline constexpr HRESULT HRESULT_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);

constexpr bool Failed(HRESULT hr) { return hr < 0; }
constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }

inline bool SameIid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

}  // namespace quillon::abi
