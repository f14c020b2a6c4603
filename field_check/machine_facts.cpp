/*
 * Gathers facts about Windows, the processor and the process's rights, and adds them to the report
 * as text. Each helper asks the system directly and answers with a text that begins with
 * "unknown", or a vaguer description, when its query fails, so one failed query does not keep the
 * other lines out. Functions that may be absent are looked up by name at run time.
 */
#include "field_check/machine_facts.h"

#include <windows.h>

#include "field_check/result_text.h"

namespace quillon::field_check {

namespace {

using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
using IsWow64Process2Function = BOOL(WINAPI*)(HANDLE, USHORT*, USHORT*);

// ntdll.dll is already mapped into the process, so its handle is borrowed and never freed.
// Versions 10, 0 and build 19045 become "10.0.19045".
std::wstring WindowsVersion() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto getVersion = ntdll == nullptr ? nullptr
                                           : reinterpret_cast<RtlGetVersionFunction>(
                                                 reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlGetVersion")));
  if (getVersion == nullptr) return L"unknown (ntdll has no RtlGetVersion)";
  OSVERSIONINFOW version{};
  // The function reads this size to learn which structure it was given, so it must be set before
  // the call.
  version.dwOSVersionInfoSize = sizeof version;
  const LONG status = getVersion(&version);
  if (status != 0) return L"unknown (RtlGetVersion: " + HexText(static_cast<std::uint32_t>(status)) + L")";
  return DecimalText(version.dwMajorVersion) + L"." + DecimalText(version.dwMinorVersion) + L"." +
         DecimalText(version.dwBuildNumber);
}

// A text or number of the system's version key, or "unknown".
std::wstring VersionValue(const wchar_t* name, DWORD type) {
  constexpr const wchar_t* Key = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
  // The type serves twice: it picks the branch here and makes RegGetValueW refuse a value stored
  // as another type.
  if (type == RRF_RT_REG_DWORD) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, Key, name, type, nullptr, &value, &size) != ERROR_SUCCESS) return L"unknown";
    return DecimalText(value);
  }
  wchar_t text[128];
  // The size is in bytes, not characters. RegGetValueW ends the text with a zero itself, and a
  // value too long for the buffer fails and is reported as "unknown".
  DWORD size = sizeof text;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, Key, name, type, nullptr, text, &size) != ERROR_SUCCESS) return L"unknown";
  return text;
}

const wchar_t* MachineName(USHORT machine) {
  switch (machine) {
    case IMAGE_FILE_MACHINE_I386:
      return L"x86";
    case IMAGE_FILE_MACHINE_AMD64:
      return L"x64";
    case 0xAA64:  // IMAGE_FILE_MACHINE_ARM64
      return L"ARM64";
    default:
      return L"another machine";
  }
}

std::wstring MachineText() {
  const auto isWow64Process2 = reinterpret_cast<IsWow64Process2Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "IsWow64Process2")));
  USHORT process = 0;
  USHORT native = 0;
  if (isWow64Process2 == nullptr || !isWow64Process2(GetCurrentProcess(), &process, &native)) {
    BOOL wow64 = FALSE;
    // Without the newer function, a 32-bit process under WOW64 still proves a 64-bit system,
    // though not which processor. A 64-bit process needs no call to know that.
    if (sizeof(void*) == 4 && IsWow64Process(GetCurrentProcess(), &wow64) && wow64) {
      return L"64-bit (the process runs under WOW64)";
    }
    return sizeof(void*) == 4 ? L"32-bit or 64-bit (unknown)" : L"64-bit";
  }
  std::wstring text = MachineName(native);
  // The process machine is UNKNOWN when WOW64 is not in use. An x86 process on an x64 system gets
  // I386 and AMD64, which gives "x64 (the process runs under WOW64)".
  if (process != IMAGE_FILE_MACHINE_UNKNOWN) text += L" (the process runs under WOW64)";
  return text;
}

std::wstring Elevation() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    return L"unknown (OpenProcessToken: error " + DecimalText(GetLastError()) + L")";
  }
  TOKEN_ELEVATION elevation{};
  TOKEN_ELEVATION_TYPE type = TokenElevationTypeDefault;
  DWORD size = 0;
  const BOOL gotElevation = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
  // Taken at once, because the second query and CloseHandle may replace the thread's last error
  // before the text is made.
  const DWORD elevationError = gotElevation ? 0 : GetLastError();
  const BOOL gotType = GetTokenInformation(token, TokenElevationType, &type, sizeof type, &size);
  CloseHandle(token);
  if (!gotElevation) return L"unknown (GetTokenInformation: error " + DecimalText(elevationError) + L")";
  std::wstring text = elevation.TokenIsElevated ? L"yes" : L"no";
  // The type is an extra: if only its query failed, the answer is a plain yes or no.
  if (gotType) {
    text += type == TokenElevationTypeFull      ? L" (elevation type: full)"
            : type == TokenElevationTypeLimited ? L" (elevation type: limited)"
                                                : L" (elevation type: default)";
  }
  if (elevation.TokenIsElevated) text += L"; an elevated process gets an empty share sheet";
  return text;
}

}  // namespace

void AddMachineFacts(Report& report) {
  report.Add(L"windows_version", WindowsVersion());
  report.Add(L"windows_display_version", VersionValue(L"DisplayVersion", RRF_RT_REG_SZ));
  report.Add(L"windows_update_build_revision", VersionValue(L"UBR", RRF_RT_REG_DWORD));
  report.Add(L"windows_product", VersionValue(L"ProductName", RRF_RT_REG_SZ));
  report.Add(L"process", sizeof(void*) == 4 ? L"32-bit" : L"64-bit");
  report.Add(L"machine", MachineText());
  report.Add(L"process_elevated", Elevation());
}

}  // namespace quillon::field_check
