// Stops inside a Quillon export and records the stack there, as a crash report records it:
// each of the library's frames, innermost first, as an offset into Quillon.dll, and what the
// system's symbol handler (dbghelp, searching the DLL's folder) makes of it, as a crash
// handler in the host would:
//
//   Quillon.dll+0x1a2b function|file:line
//
// with "?" for what the handler does not know. The stack is captured where the library
// writes to the debugger output, which it does for a file that does not exist: the output
// raises an exception that a vectored handler sees while the export is still running.
// check_symbolised_stack.py resolves the offsets through the symbols beside the DLL.
// Exit status: 0 with the frames written, 1 when the library cannot be loaded or called,
// 2 when no stack inside it was seen.
#include <objbase.h>
#include <windows.h>
// (after windows.h, whose types it uses)
#include <dbghelp.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/library_module.h"

namespace {

using quillon::test_support::LibraryModule;

constexpr DWORD DebugPrint = 0x40010006;      // DBG_PRINTEXCEPTION_C
constexpr DWORD DebugPrintWide = 0x4001000A;  // DBG_PRINTEXCEPTION_WIDE_C

std::vector<void*> captured;

LONG CALLBACK CaptureTheStack(EXCEPTION_POINTERS* exception) {
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  if ((code == DebugPrint || code == DebugPrintWide) && captured.empty()) {
    void* frames[62] = {};
    captured.assign(frames, frames + RtlCaptureStackBackTrace(0, 62, frames, nullptr));
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

HMODULE ModuleOf(void* address) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<LPCWSTR>(address), &module);
  return module;
}

std::string Utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.pop_back();
  return out;
}

// The system's symbol handler, over the library loaded at its base.
class SymbolHandler {
 public:
  SymbolHandler(const std::wstring& libraryPath, HMODULE library) : base_(reinterpret_cast<DWORD64>(library)) {
    const std::wstring folder = libraryPath.substr(0, libraryPath.find_last_of(L'\\'));
    SymSetOptions(SYMOPT_UNDNAME | SYMOPT_LOAD_LINES);
    initialized_ = SymInitializeW(process_, folder.c_str(), FALSE) != FALSE;
    if (initialized_) SymLoadModuleExW(process_, nullptr, libraryPath.c_str(), nullptr, base_, 0, nullptr, 0);
  }
  ~SymbolHandler() {
    if (initialized_) SymCleanup(process_);
  }
  SymbolHandler(const SymbolHandler&) = delete;
  SymbolHandler& operator=(const SymbolHandler&) = delete;

  // "function|file:line" for a code address, "?" for each part unknown.
  std::string Describe(DWORD64 address) const {
    std::string function = "?";
    std::string place = "?";
    if (!initialized_) return function + "|" + place;
    alignas(SYMBOL_INFOW) unsigned char storage[sizeof(SYMBOL_INFOW) + MAX_SYM_NAME * sizeof(wchar_t)] = {};
    auto* symbol = reinterpret_cast<SYMBOL_INFOW*>(storage);
    symbol->SizeOfStruct = sizeof(SYMBOL_INFOW);
    symbol->MaxNameLen = MAX_SYM_NAME;
    DWORD64 displacement = 0;
    if (SymFromAddrW(process_, address, &displacement, symbol)) function = Utf8(symbol->Name);
    IMAGEHLP_LINEW64 line{};
    line.SizeOfStruct = sizeof line;
    DWORD column = 0;
    if (SymGetLineFromAddrW64(process_, address, &column, &line) && line.FileName != nullptr) {
      place = Utf8(line.FileName) + ":" + std::to_string(line.LineNumber);
    }
    return function + "|" + place;
  }

 private:
  HANDLE process_ = GetCurrentProcess();
  DWORD64 base_;
  bool initialized_ = false;
};

}  // namespace

int main() {
  // The window thread of a file manager, as the tests' hosts have it.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  LibraryModule library;
  if (!library.Loaded()) {
    std::fprintf(stderr, "stack probe: %s\n", library.Failure().c_str());
    return 1;
  }
  void* const handler = AddVectoredExceptionHandler(1, CaptureTheStack);
  if (handler == nullptr) return 1;
  const int result = library.LaunchImageViewer(nullptr, L"Z:\\no\\such\\file.jpg", nullptr);
  RemoveVectoredExceptionHandler(handler);
  if (result != 0) {
    std::fprintf(stderr, "stack probe: LaunchImageViewer returned %d for a missing file\n", result);
    return 1;
  }
  const SymbolHandler symbols(quillon::test_support::LibraryPath(), library.Handle());
  const auto base = reinterpret_cast<ULONG_PTR>(library.Handle());
  int written = 0;
  for (void* frame : captured) {
    if (ModuleOf(frame) != library.Handle()) continue;
    const ULONG_PTR address = reinterpret_cast<ULONG_PTR>(frame);
    // A return address: the call lies just before it.
    std::printf("Quillon.dll+0x%llx %s\n", static_cast<unsigned long long>(address - base),
                symbols.Describe(address - 1).c_str());
    ++written;
  }
  std::fflush(stdout);
  return written > 0 ? 0 : 2;
}
